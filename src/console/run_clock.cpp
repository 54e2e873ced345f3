#include "console/run_clock.hpp"

#include <ctime>

namespace zelvoria {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t ToNanoseconds(const timespec& ts) {
    return static_cast<std::int64_t>(ts.tv_sec) * kNanosecondsPerSecond + ts.tv_nsec;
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

std::int64_t RunClock::NanosecondsUntil(PitInstant t) const {
    const std::int64_t left = MonotonicAt(t) - MonotonicNanoseconds();
    return left > 0 ? left : 0;
}

}  // namespace zelvoria
