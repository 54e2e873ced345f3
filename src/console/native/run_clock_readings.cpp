#include "console/run_clock.hpp"

#include <ctime>

// The run clock's readings of the operating system's clocks: CLOCK_MONOTONIC for the run's
// instants, CLOCK_REALTIME and the local time zone for the time of day at instant zero. The
// conversions between the two scales are portable and live with the class (console/run_clock.cpp).

namespace zelvoria {
namespace {

std::int64_t ToNanoseconds(const timespec& ts) {
    return static_cast<std::int64_t>(ts.tv_sec) * RunClock::kNanosecondsPerSecond + ts.tv_nsec;
}

}  // namespace

RunClock::RunClock() {
    timespec monotonic{};
    timespec realtime{};
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    clock_gettime(CLOCK_REALTIME, &realtime);
    zeroNanoseconds_ = ToNanoseconds(monotonic);

    std::tm local{};
    const std::time_t seconds = realtime.tv_sec;
    localtime_r(&seconds, &local);
    const std::int64_t secondsOfDay = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // A leap second (tm_sec 60) would reach a full day; the tick clock wraps at midnight anyway.
    sinceMidnightAtZero_ =
        PitDuration::FromNanoseconds(secondsOfDay * kNanosecondsPerSecond + realtime.tv_nsec);
}

std::int64_t RunClock::MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return ToNanoseconds(now);
}

PitInstant RunClock::Now() const { return InstantAt(MonotonicNanoseconds()); }

std::int64_t RunClock::NanosecondsUntil(PitInstant t) const {
    const std::int64_t left = MonotonicAt(t) - MonotonicNanoseconds();
    return left > 0 ? left : 0;
}

}  // namespace zelvoria
