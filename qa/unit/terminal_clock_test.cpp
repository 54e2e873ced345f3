#include "console/run_clock.hpp"

#include <gtest/gtest.h>

namespace zelvoria {
namespace {

// A wait of CeilNanoseconds(d) reaches `d` on the clock, and not a nanosecond less does.
TEST(TerminalClock, DeadlinesRoundUpToTheFirstNanosecondThatReachesThem) {
    for (std::int64_t count = 0; count < 3 * kPitPerTick; count += 997) {
        const PitDuration d{count};
        const std::int64_t ns = RunClock::CeilNanoseconds(d);
        EXPECT_GE(PitDuration::FromNanoseconds(ns), d) << count;
        if (count > 0) {
            EXPECT_LT(PitDuration::FromNanoseconds(ns - 1), d) << count;
        }
    }
    const PitDuration day{kPitPerDay};
    EXPECT_EQ(RunClock::CeilNanoseconds(day), 86'400'000'000'000);
}

TEST(TerminalClock, TimeOfDayAtZeroIsWithinADay) {
    const RunClock clock;
    EXPECT_GE(clock.SinceMidnightAtZero(), PitDuration{});
    EXPECT_LE(clock.SinceMidnightAtZero(), PitDuration{kPitPerDay});
    EXPECT_GE(clock.Now(), PitInstant{});
}

}  // namespace
}  // namespace zelvoria
