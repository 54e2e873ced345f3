#pragma once
// Screens the benchmarks work on, as the program itself draws them: the opening notice and the
// options menu, taken from a run on the simulated platform.

#include "console/screen.hpp"

namespace zelvoria::bench {

struct ProgramScreens {
    Screen notice;
    Screen menu;
};

// Built once, on first use.
const ProgramScreens& Screens();

}  // namespace zelvoria::bench
