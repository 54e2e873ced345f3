#pragma once
// Thrown through the screen routines when the run must end early: Ctrl+C or Ctrl+Break (status
// 130) or a signal whose default action ends the process (128 + its number). The entry point
// catches it, gives the terminal back and exits with the status; after a signal it then ends by
// that same signal, so the shell sees the death it would have seen without the program.

namespace zelvoria {

inline constexpr int kBreakExitStatus = 130;

struct RunEnded {
    int exitStatus;
    int signal = 0;  // the signal that ended the run, or 0
};

}  // namespace zelvoria
