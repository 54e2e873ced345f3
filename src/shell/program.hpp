#pragma once

#include "console/console.hpp"

namespace zelvoria {

// One run of the program on a console: the notice, the menu until "0", and the tones still
// queued. Returns the exit status.
int RunProgram(Console& console);

}  // namespace zelvoria
