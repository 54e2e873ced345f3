#pragma once

#include "console/console.hpp"
#include "shell/run_results.hpp"
#include "tests/reflex_tally.hpp"

namespace zelvoria {

// The end of a completed reflex run: the closing signal, the two averages stored in `results`
// and shown, then a key back to the menu.
void ShowReflexSummary(Console& console, RunResults& results, const ReflexTally& tally);

}  // namespace zelvoria
