#pragma once
// The run's clock: CLOCK_MONOTONIC counted from the moment the clock was made, with the local
// time of day read at that same moment, so the tick count since midnight never jumps when the
// wall clock is set.

#include <cstdint>

#include "console/pit_time.hpp"

namespace zelvoria {

class MonotonicClock {
public:
    MonotonicClock();

    PitInstant Now() const;
    PitDuration SinceMidnightAtZero() const { return sinceMidnightAtZero_; }
    // CLOCK_MONOTONIC at instant zero, for the audio output's mapping of frames to instants.
    std::int64_t ZeroNanoseconds() const { return zeroNanoseconds_; }

    // Nanoseconds from now until `t` is reached (0 if it has been): a wait this long never ends
    // before `t`.
    std::int64_t NanosecondsUntil(PitInstant t) const;

    // The first whole nanosecond at or after `d`.
    static std::int64_t CeilNanoseconds(PitDuration d);

private:
    std::int64_t ElapsedNanoseconds() const;

    std::int64_t zeroNanoseconds_ = 0;  // CLOCK_MONOTONIC at instant zero
    PitDuration sinceMidnightAtZero_{};
};

}  // namespace zelvoria
