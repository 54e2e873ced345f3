#pragma once
// The processes of a test, read from /proc: how much processor time the program has used,
// under a shell, which process is the program and whether it is stopped, and, when a test fails,
// where its threads sleep and what signals they hold.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace zelvoria::e2e {

// A process under `ancestor` (at any depth) whose command name is `name`.
std::optional<pid_t> FindDescendant(pid_t ancestor, std::string_view name);

// User and system processor time of the process's main thread (the program's logic) so far, in
// clock ticks; the sound device may be opening on another thread meanwhile.
long ProcessorTicks(pid_t pid);

// The state letter of /proc/<pid>/stat ('R', 'S', 'T' for stopped...), or '?' once it is gone.
char ProcessState(pid_t pid);

// For a failure message: each thread of the process with its state, where it sleeps in the kernel,
// and its pending and blocked signals, as /proc shows them.
std::string DescribeThreads(pid_t pid);

}  // namespace zelvoria::e2e
