#include "tests/vision_test.hpp"

namespace zelvoria {

// Not built yet: the menu simply draws itself again.
void VisionTest(Console&, RunResults&) {}

}  // namespace zelvoria
