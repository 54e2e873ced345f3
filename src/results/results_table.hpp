#pragma once

#include "console/console.hpp"
#include "shell/run_results.hpp"

namespace zelvoria {

// The results table, menu option 4.
void ResultsTable(Console& console, RunResults& results);

}  // namespace zelvoria
