// The tick clock, the pause and the random generator, on the simulated platform.

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/random.hpp"
#include "console/sim_platform.hpp"
#include "console/tick_clock.hpp"

namespace zelvoria {
namespace {

TEST(Random, ReproducesTheFixedSequence) {
    RandomGenerator random;
    for (double expected : {0.9686200609, 0.2017114116, 0.5195159693, 0.1322406628, 0.8741881158, 0.0246175658}) {
        EXPECT_NEAR(random.Next(), expected, 1e-7);
    }
}

TEST(Random, StaysBelowOneAtThirtyTwoBitPrecision) {
    RandomGenerator random;
    for (int i = 0; i < 1'000'000; ++i) ASSERT_LT(random.Next(), 1.0f);
}

TEST(Floor, RoundsTowardsMinusInfinity) {
    EXPECT_EQ(Floor(2.7f), 2.0f);
    EXPECT_EQ(Floor(-2.3f), -3.0f);
    EXPECT_EQ(Floor(5.0f), 5.0f);
}

TEST(Delay, WaitsForTheGivenNumberOfTickChanges) {
    struct Case {
        float seconds;
        std::int64_t ticks;
    };
    for (Case c : {Case{0.05f, 1}, {0.1f, 2}, {0.5f, 9}, {1, 18}, {2, 36}, {0, 0}}) {
        EXPECT_EQ(TickClock::DelayTicks(c.seconds), c.ticks) << c.seconds;
        // From the middle of a tick, the pause lasts n - 1 whole ticks and a bit, ending on a boundary.
        SimPlatform sim;
        Console console(sim, sim.Speaker());
        const TickClock clock(sim.SinceMidnightAtZero());
        const std::int64_t before = clock.TicksSinceMidnight(sim.Now());
        console.Delay(Seconds(c.seconds));
        EXPECT_EQ(clock.TicksSinceMidnight(sim.Now()) - before, c.ticks) << c.seconds;
        if (c.ticks > 0) {
            EXPECT_EQ(clock.TicksSinceMidnight(sim.Now() - PitDuration{1}), before + c.ticks - 1);
        }
    }
}

TEST(TimerSeconds, MovesInWholeTicksAndFallsBackToZeroAtMidnight) {
    // Two and a half ticks before midnight.
    const PitDuration start{kPitPerDay - 5 * kPitPerTick / 2};
    SimPlatform sim(start);
    Console console(sim, sim.Speaker());
    const auto secondsOfTick = [](std::int64_t tick) {
        return static_cast<float>(static_cast<double>(tick) * 65536.0 / 1193180.0);
    };
    const std::int64_t lastTicks = kPitPerDay / kPitPerTick;  // the count just before midnight
    EXPECT_EQ(console.TimerSeconds(), secondsOfTick(lastTicks - 3));
    console.Delay(Seconds(0.05f));
    EXPECT_EQ(console.TimerSeconds(), secondsOfTick(lastTicks - 2));
    console.Delay(Seconds(0.15f));  // three changes: two ticks and midnight
    EXPECT_EQ(console.TimerSeconds(), 0.0f);
}

}  // namespace
}  // namespace zelvoria
