#pragma once

#include "console/console.hpp"
#include "shell/run_results.hpp"

namespace zelvoria {

// The vision test, menu option 3.
void VisionTest(Console& console, RunResults& results);

}  // namespace zelvoria
