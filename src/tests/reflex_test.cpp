#include "tests/reflex_test.hpp"

namespace zelvoria {

// Not built yet: the menu simply draws itself again.
void ReflexTest(Console&, RunResults&) {}

}  // namespace zelvoria
