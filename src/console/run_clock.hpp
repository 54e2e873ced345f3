#pragma once
// The run's clock: CLOCK_MONOTONIC counted from the moment the clock was made, with the local
// time of day read at that same moment, so the tick count since midnight never jumps when the
// wall clock is set. The terminal platform keeps time with it and the sound output places tones
// with it, so both share one conversion between monotonic nanoseconds and run instants.
// The conversions are portable (run_clock.cpp); the readings of the operating system's clocks (the
// default constructor, MonotonicNanoseconds, Now, NanosecondsUntil) are the native edition's
// (native/run_clock_readings.cpp).

#include <cstdint>

#include "console/pit_time.hpp"

namespace zelvoria {

class RunClock {
public:
    static constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

    RunClock();
    // A clock whose instant zero was at CLOCK_MONOTONIC `zeroNanoseconds` (for tests of long runs).
    RunClock(std::int64_t zeroNanoseconds, PitDuration sinceMidnightAtZero)
        : zeroNanoseconds_(zeroNanoseconds), sinceMidnightAtZero_(sinceMidnightAtZero) {}

    // CLOCK_MONOTONIC now, in nanoseconds.
    static std::int64_t MonotonicNanoseconds();

    PitInstant Now() const;
    PitDuration SinceMidnightAtZero() const { return sinceMidnightAtZero_; }
    // CLOCK_MONOTONIC at instant zero.
    std::int64_t ZeroNanoseconds() const { return zeroNanoseconds_; }

    // The run instant of a CLOCK_MONOTONIC reading, rounded down to whole timer periods.
    PitInstant InstantAt(std::int64_t monotonicNs) const;
    // The first whole CLOCK_MONOTONIC nanosecond at or after `t`.
    std::int64_t MonotonicAt(PitInstant t) const;

    // Nanoseconds from now until `t` is reached (0 if it has been): a wait this long never ends
    // before `t`.
    std::int64_t NanosecondsUntil(PitInstant t) const;

    // The first whole nanosecond at or after `d`.
    static std::int64_t CeilNanoseconds(PitDuration d);

private:
    std::int64_t zeroNanoseconds_ = 0;  // CLOCK_MONOTONIC at instant zero
    PitDuration sinceMidnightAtZero_{};
};

}  // namespace zelvoria
