/*
 * Picks out of a process's memory map in /proc the files whose names begin with one of a fixed set
 * of prefixes, and answers prefix questions about such a list.
 */
#include "mapped_libraries.hpp"

#include <algorithm>
#include <fstream>

namespace zelvoria::e2e {

namespace {

constexpr const char* kSoundLibraries[] = {"libpulse", "libpipewire", "libasound"};

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string comes back.
std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

std::vector<std::string> MappedSoundLibraries(pid_t pid) {
    std::vector<std::string> mapped;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        // The path is the first field that can hold a slash; anonymous mappings and entries such
        // as [heap] have none.
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        const std::string name = FileName(path);
        const bool sound = std::any_of(std::begin(kSoundLibraries), std::end(kSoundLibraries),
                                       [&](const char* prefix) { return name.rfind(prefix, 0) == 0; });
        // A library is mapped in several segments, each on its own line, so its path turns up
        // repeatedly.
        if (sound && std::find(mapped.begin(), mapped.end(), path) == mapped.end()) mapped.push_back(path);
    }
    return mapped;
}

bool HasLibrary(const std::vector<std::string>& mapped, const std::string& prefix) {
    return std::any_of(mapped.begin(), mapped.end(),
                       [&](const std::string& path) { return FileName(path).rfind(prefix, 0) == 0; });
}

}  // namespace zelvoria::e2e
