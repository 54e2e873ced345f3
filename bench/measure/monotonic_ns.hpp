#pragma once
// CLOCK_MONOTONIC in nanoseconds: the one clock every process on the machine shares, so times
// taken in the figures tool and in the programs it drives can be subtracted.

#include <time.h>

#include <cstdint>

namespace zelvoria::bench {

inline std::int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace zelvoria::bench
