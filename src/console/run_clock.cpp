#include "console/run_clock.hpp"

// The conversions between CLOCK_MONOTONIC nanoseconds and run instants, plain arithmetic; the
// readings of the operating system's clocks are the native edition's (native/run_clock_readings.cpp).

namespace zelvoria {

PitInstant RunClock::InstantAt(std::int64_t monotonicNs) const {
    // Whole seconds and the rest, both rounded towards the past, so a reading from before instant
    // zero (a device's report of an earlier moment) rounds the same way as any other.
    const std::int64_t elapsed = monotonicNs - zeroNanoseconds_;
    std::int64_t seconds = elapsed / kNanosecondsPerSecond;
    std::int64_t rest = elapsed % kNanosecondsPerSecond;
    if (rest < 0) {
        --seconds;
        rest += kNanosecondsPerSecond;
    }
    return PitInstant{seconds * kPitHz + rest * kPitHz / kNanosecondsPerSecond};
}

std::int64_t RunClock::MonotonicAt(PitInstant t) const {
    return zeroNanoseconds_ + CeilNanoseconds(t - PitInstant{});
}

std::int64_t RunClock::CeilNanoseconds(PitDuration d) {
    // The whole nanosecond below `d`, or the one after it when that falls short.
    const std::int64_t below = d.Nanoseconds();
    return PitDuration::FromNanoseconds(below) >= d ? below : below + 1;
}

}  // namespace zelvoria
