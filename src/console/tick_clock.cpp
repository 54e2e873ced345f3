#include "console/tick_clock.hpp"

#include <algorithm>
#include <cmath>

namespace zelvoria {

TickClock::TickClock(PitDuration sinceMidnightAtZero) : sinceMidnightAtZero_(sinceMidnightAtZero) {}

namespace {
// Time of day at `t` and the start of that day, in periods since the midnight before instant zero.
std::int64_t PeriodsSinceFirstMidnight(PitDuration sinceMidnightAtZero, PitInstant t) {
    return sinceMidnightAtZero.count + t.count;
}
}  // namespace

std::int64_t TickClock::TicksSinceMidnight(PitInstant t) const {
    const std::int64_t ofDay = PeriodsSinceFirstMidnight(sinceMidnightAtZero_, t) % kPitPerDay;
    return ofDay / kPitPerTick;
}

float TickClock::TimerSeconds(PitInstant t) const {
    return static_cast<float>(static_cast<double>(TicksSinceMidnight(t)) * kPitPerTick / static_cast<double>(kPitHz));
}

PitInstant TickClock::NextChangeAfter(PitInstant t) const {
    // The count changes at every tick boundary of the day and falls back to 0 at midnight,
    // whichever comes first.
    const std::int64_t periods = PeriodsSinceFirstMidnight(sinceMidnightAtZero_, t);
    const std::int64_t dayStart = periods - periods % kPitPerDay;
    const std::int64_t ofDay = periods - dayStart;
    const std::int64_t nextTick = (ofDay / kPitPerTick + 1) * kPitPerTick;
    const std::int64_t next = dayStart + std::min(nextTick, kPitPerDay);
    return PitInstant{next - sinceMidnightAtZero_.count};
}

PitInstant TickClock::NthChangeAfter(PitInstant t, std::int64_t n) const {
    for (std::int64_t i = 0; i < n; ++i) t = NextChangeAfter(t);
    return t;
}

std::int64_t TickClock::DelayTicks(float seconds) {
    return std::llround(static_cast<double>(seconds) * kTicksPerSecond);
}

}  // namespace zelvoria
