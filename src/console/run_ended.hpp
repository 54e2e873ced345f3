#pragma once
// Thrown through the screen routines when the run must end early: Ctrl+C or Ctrl+Break (status
// 130) or a termination signal (128 + its number). The entry point catches it, gives the terminal
// back and exits with the status.

namespace zelvoria {

inline constexpr int kBreakExitStatus = 130;

struct RunEnded {
    int exitStatus;
};

}  // namespace zelvoria
