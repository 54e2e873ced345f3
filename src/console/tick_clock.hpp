#pragma once
// The 18.2 Hz tick clock of the PC, counting ticks since local midnight and falling back to 0 at
// midnight. It is computed from the monotonic clock and the time of day at the start of the run,
// so a change of the wall clock never makes a pause hang or skip.

#include <cstdint>

#include "console/pit_time.hpp"

namespace zelvoria {

class TickClock {
public:
    // `sinceMidnightAtZero`: local time of day at instant zero of the monotonic clock.
    explicit TickClock(PitDuration sinceMidnightAtZero);

    // Ticks since the last midnight before `t`.
    std::int64_t TicksSinceMidnight(PitInstant t) const;
    // TimerSeconds: the tick count since midnight in seconds, at 32-bit precision.
    float TimerSeconds(PitInstant t) const;
    // The instant at which the tick count, as read at `t`, has changed for the n-th time.
    PitInstant NthChangeAfter(PitInstant t, std::int64_t n) const;

    // The number of tick changes that Delay(seconds) waits for.
    static std::int64_t DelayTicks(float seconds);

private:
    PitInstant NextChangeAfter(PitInstant t) const;

    PitDuration sinceMidnightAtZero_;
};

}  // namespace zelvoria
