#pragma once
// Time in periods of the PC timer's 1193180 Hz input clock. A clock tick is 65536 periods and the
// tone queue's grain (1/32 tick) is 2048, so every instant and length the program deals in is an
// exact whole number here, in the simulated platform as on the real one.

#include <compare>
#include <cstdint>
#include <limits>

namespace zelvoria {

// The PC's timer runs on one input clock, given two values by tradition: 1193180 Hz where the tick
// clock's length is defined (65536 periods, about 54.93 ms, 18.2065 ticks a second), and 1193182
// Hz where a tone's pitch is worked out from its divisor (the speaker sounds 1193182 / divisor Hz).
// The program keeps both, each where the behaviour it reproduces uses it.
inline constexpr std::int64_t kPitHz = 1193180;         // timer input periods per second
inline constexpr std::int64_t kPitchClockHz = 1193182;  // the same clock, for the speaker's pitch
inline constexpr std::int64_t kPitPerTick = 65536;      // one clock tick, about 54.93 ms
inline constexpr std::int64_t kPitPerToneGrain = 2048;  // 1/32 tick, the tone queue's resolution
inline constexpr std::int64_t kPitPerDay = 86400 * kPitHz;
inline constexpr double kTicksPerSecond = 18.20648193359375;  // kPitHz / kPitPerTick

struct PitDuration {
    std::int64_t count = 0;

    static constexpr PitDuration Ticks(std::int64_t ticks) { return {ticks * kPitPerTick}; }
    static constexpr PitDuration ToneGrains(std::int64_t grains) { return {grains * kPitPerToneGrain}; }
    // Rounds down to whole periods.
    static constexpr PitDuration FromNanoseconds(std::int64_t ns) {
        // Split into whole seconds and the rest so the products cannot overflow.
        const std::int64_t seconds = ns / 1'000'000'000;
        const std::int64_t rest = ns % 1'000'000'000;
        return {seconds * kPitHz + rest * kPitHz / 1'000'000'000};
    }
    static constexpr PitDuration FromSeconds(double seconds) {
        return {static_cast<std::int64_t>(seconds * static_cast<double>(kPitHz))};
    }
    constexpr std::int64_t Nanoseconds() const {
        const std::int64_t seconds = count / kPitHz;
        const std::int64_t rest = count % kPitHz;
        return seconds * 1'000'000'000 + rest * 1'000'000'000 / kPitHz;
    }
    constexpr double Seconds() const { return static_cast<double>(count) / static_cast<double>(kPitHz); }
    constexpr double InTicks() const { return static_cast<double>(count) / static_cast<double>(kPitPerTick); }

    friend constexpr auto operator<=>(PitDuration, PitDuration) = default;
    friend constexpr PitDuration operator+(PitDuration a, PitDuration b) { return {a.count + b.count}; }
    friend constexpr PitDuration operator-(PitDuration a, PitDuration b) { return {a.count - b.count}; }
    friend constexpr PitDuration operator*(PitDuration a, std::int64_t k) { return {a.count * k}; }
};

// An instant on the program's monotonic clock, counted from the start of the run.
struct PitInstant {
    std::int64_t count = 0;

    static constexpr PitInstant Never() { return {std::numeric_limits<std::int64_t>::max()}; }

    friend constexpr auto operator<=>(PitInstant, PitInstant) = default;
    friend constexpr PitInstant operator+(PitInstant t, PitDuration d) { return {t.count + d.count}; }
    friend constexpr PitInstant operator-(PitInstant t, PitDuration d) { return {t.count - d.count}; }
    friend constexpr PitDuration operator-(PitInstant a, PitInstant b) { return {a.count - b.count}; }
};

}  // namespace zelvoria
