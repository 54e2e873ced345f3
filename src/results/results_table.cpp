#include "results/results_table.hpp"

namespace zelvoria {

// Not built yet: the menu simply draws itself again.
void ResultsTable(Console&, RunResults&) {}

}  // namespace zelvoria
