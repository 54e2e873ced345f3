#pragma once

#include "console/console.hpp"

namespace zelvoria {

// The next key press; the key is consumed. Every screen that waits for a key uses it.
KeyText WaitKey(Console& console);

}  // namespace zelvoria
