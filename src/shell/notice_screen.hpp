#pragma once

#include "console/console.hpp"

namespace zelvoria {

// The opening notice that the checks do not replace a doctor; returns after a key.
void NoticeScreen(Console& console);

}  // namespace zelvoria
