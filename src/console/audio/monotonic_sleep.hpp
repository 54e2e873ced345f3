#pragma once
// A sleep until an instant of CLOCK_MONOTONIC that a signal does not cut short.

#include <time.h>

#include <cerrno>
#include <cstdint>

namespace zelvoria {

inline void SleepUntilMonotonic(std::int64_t monotonicNs) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(monotonicNs / 1'000'000'000);
    until.tv_nsec = static_cast<long>(monotonicNs % 1'000'000'000);
    // Only an interruption is worth another try; a deadline already past returns 0 at once.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace zelvoria
