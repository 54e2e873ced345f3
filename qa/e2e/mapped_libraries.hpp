#pragma once
// Which sound libraries a running process has mapped, read from /proc/PID/maps.

#include <sys/types.h>

#include <string>
#include <vector>

namespace zelvoria::e2e {

// The files of libpulse, libpipewire-0.3 and alsa-lib (by their names' beginnings, so a library
// loaded under any version is seen) that process `pid` has mapped, each once.
std::vector<std::string> MappedSoundLibraries(pid_t pid);

// Whether one of `mapped` is the library whose file name begins with `prefix`.
bool HasLibrary(const std::vector<std::string>& mapped, const std::string& prefix);

}  // namespace zelvoria::e2e
