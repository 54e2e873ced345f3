#pragma once
// The processes of a test, read from /proc: how much processor time the program has used.

#include <sys/types.h>

namespace zelvoria::e2e {

// User and system processor time of the process's main thread (the program's logic) so far, in
// clock ticks; the sound device may be opening on another thread meanwhile.
long ProcessorTicks(pid_t pid);

}  // namespace zelvoria::e2e
