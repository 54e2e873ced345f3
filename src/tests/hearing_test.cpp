#include "tests/hearing_test.hpp"

namespace zelvoria {

// Not built yet: the menu simply draws itself again.
void HearingTest(Console&, RunResults&) {}

}  // namespace zelvoria
