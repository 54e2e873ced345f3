// The tone queue: lengths, pitches, back-to-back tones and when Tone blocks.

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/sim_platform.hpp"
#include "console/tone_timeline.hpp"

namespace zelvoria {
namespace {

// The unit tone lengths are rounded to: 32 grains make one clock tick.
constexpr PitDuration kGrain = PitDuration::ToneGrains(1);

TEST(ToneLength, RoundsToTheNearestThirtySecondOfATickAndNeverBelowOne) {
    struct Case {
        float ticks;
        std::int64_t grains;
    };
    // 0.1 ticks is 3.2 grains and rounds to 3. 0.02 ticks is 0.64 and rounds up to 1, while 0.001
    // ticks would round to 0 and is lifted to 1.
    for (Case c : {Case{0.1f, 3}, {0.5f, 16}, {1, 32}, {2, 64}, {4.5f, 144}, {0.001f, 1}, {0.02f, 1}}) {
        EXPECT_EQ(ToneLength(ClockTicks(c.ticks)), PitDuration::ToneGrains(c.grains)) << c.ticks;
    }
}

// With the timer's clock of about 1,193,182 Hz, 24000 Hz gives 49.7, so the expected 49 tells
// rounding down from rounding to nearest.
TEST(PitchDivisor, IsTheTimerClockOverTheFrequencyRoundedDown) {
    EXPECT_EQ(PitchDivisor(Hertz(1000)), 1193);
    EXPECT_EQ(PitchDivisor(Hertz(24000)), 49);
    EXPECT_EQ(PitchDivisor(Hertz(37)), 32248);
    EXPECT_EQ(PitchDivisor(Hertz(32767)), 36);
}

// Each length is rounded before it is queued: five tones of 3 grains make 15, where a single tone
// of 0.5 ticks would last 16.
TEST(ToneQueue, FiveShortTonesSoundAsOneBlip) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    for (int i = 0; i < 5; ++i) console.Tone(Hertz(500), ClockTicks(0.1f));
    const auto& tones = sim.Tones();
    ASSERT_EQ(tones.size(), 5u);
    for (std::size_t i = 1; i < tones.size(); ++i) EXPECT_EQ(tones[i].start, tones[i - 1].end);
    EXPECT_EQ(tones.back().end - tones.front().start, kGrain * 15);
    EXPECT_EQ(tones.front().start, PitInstant{});
}

// With tones of 2 ticks, the fourth call returns at tick 2, as the second tone starts, and the
// eighth at tick 10. All eight end at tick 16, which leaves the 6 ticks checked last.
TEST(ToneQueue, FromTheFourthCallEachReturnsAsTheToneTwoPlacesBeforeBegins) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    std::vector<PitInstant> returns;
    for (int i = 0; i < 8; ++i) {
        console.Tone(Hertz(static_cast<float>(100 * (i + 1))), ClockTicks(2));
        returns.push_back(sim.Now());
    }
    const auto& tones = sim.Tones();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(returns[i], PitInstant{}) << i;
    for (int i = 3; i < 8; ++i) EXPECT_EQ(returns[i], tones[i - 2].start) << i;
    // After the last call three tones still sound.
    EXPECT_EQ(tones.back().end - sim.Now(), PitDuration::Ticks(6));
}

TEST(ToneQueue, AShortToneThenAPauseIsAClickThenSilence) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    console.Tone(Hertz(700), ClockTicks(0.1f));
    // The pause asked for is about 1.8 ticks, far longer than the 3-grain click, so the queue has
    // run dry and the second tone starts at the current time.
    console.Delay(Seconds(0.1f));
    console.Tone(Hertz(700), ClockTicks(0.1f));
    const auto& tones = sim.Tones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].end - tones[0].start, kGrain * 3);
    EXPECT_GT(tones[1].start, tones[0].end);
    EXPECT_EQ(tones[1].start, sim.Now());
}

TEST(ToneQueue, BeepIsEightHundredHertzForFourAndAHalfTicks) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    console.Beep();
    ASSERT_EQ(sim.Tones().size(), 1u);
    EXPECT_EQ(sim.Tones()[0].divisor, 1492);
    EXPECT_EQ(sim.Tones()[0].end - sim.Tones()[0].start, kGrain * 144);
}

// Two tones do not fill the queue, so neither call blocks and the whole wait falls to FinishTones.
TEST(ToneQueue, FinishingWaitsForTheQueueToPlayOut) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    console.Tone(Hertz(440), ClockTicks(3));
    console.Tone(Hertz(440), ClockTicks(3));
    console.FinishTones();
    EXPECT_EQ(sim.Now(), sim.Tones().back().end);
}

}  // namespace
}  // namespace zelvoria
