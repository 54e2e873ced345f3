#pragma once

#include "console/console.hpp"
#include "shell/run_results.hpp"

namespace zelvoria {

// The options menu, the main loop: draws itself, waits for a key and runs the chosen option,
// until "0" clears the screen and ends the run.
void MainMenu(Console& console, RunResults& results);

}  // namespace zelvoria
