#pragma once
// What the program must find at its start, checked before anything else so that a start without
// it ends with one line rather than a fault: a stack deep enough for ncurses' reading of a
// terminal description (a little under 160 KB of it, `ulimit -s 144` faults there), and free
// memory for ncurses and the first screens (the program holds about 1 MB more than its libraries
// at the notice).

#include <cstddef>

namespace zelvoria {

inline constexpr std::size_t kStackNeededBytes = 512 * 1024;
inline constexpr std::size_t kStartMemoryBytes = 4 * 1024 * 1024;

// The line for a start that cannot have the memory it needs (also a failed allocation later).
inline constexpr const char* kNotEnoughMemoryLine = "no hay memoria suficiente para empezar";

// Makes sure of both: the stack limit raised to kStackNeededBytes where only its soft limit was
// lower (with the threads started later getting as much), and the stack grown to what ncurses
// takes while the memory is known to be free. Null when the program can start; otherwise the line
// that says why not (written without allocating: there may be no memory for it).
const char* SecureStartResources();

}  // namespace zelvoria
