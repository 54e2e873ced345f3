#pragma once

#include "console/console.hpp"
#include "shell/run_results.hpp"

namespace zelvoria {

// The reflex test, menu option 1.
void ReflexTest(Console& console, RunResults& results);

}  // namespace zelvoria
