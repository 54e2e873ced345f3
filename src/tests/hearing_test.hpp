#pragma once

#include "console/console.hpp"
#include "shell/run_results.hpp"

namespace zelvoria {

// The hearing test, menu option 2.
void HearingTest(Console& console, RunResults& results);

}  // namespace zelvoria
