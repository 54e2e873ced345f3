// The tone queue: lengths, pitches, back-to-back tones and when Tone blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/sim_platform.hpp"
#include "console/tick_clock.hpp"
#include "console/tone_timeline.hpp"

namespace zelvoria {
namespace {

// One grain is a thirty-second of a tick, so the lengths expected below are whole multiples of it:
// 4.5 ticks are 144 grains.
constexpr PitDuration kGrain = PitDuration::ToneGrains(1);

TEST(ToneLength, RoundsToTheNearestThirtySecondOfATickAndNeverBelowOne) {
    struct Case {
        float ticks;
        std::int64_t grains;
    };
    // The first element has to name its type, as the list's type is deduced from it. 0.1 ticks is
    // 3.2 grains and rounds to 3; 0.02 is 0.64 and rounds up to 1; 0.001 is 0.032, which would
    // round to 0 and is raised to 1.
    for (Case c : {Case{0.1f, 3}, {0.5f, 16}, {1, 32}, {2, 64}, {4.5f, 144}, {0.001f, 1}, {0.02f, 1}}) {
        EXPECT_EQ(ToneLength(ClockTicks(c.ticks)), PitDuration::ToneGrains(c.grains)) << c.ticks;
    }
}

TEST(PitchDivisor, IsTheTimerClockOverTheFrequencyRoundedDown) {
    EXPECT_EQ(PitchDivisor(Hertz(1000)), 1193);
    // The case that tells rounding down from rounding to nearest: about 1193182 / 24000 is 49.7,
    // which must give 49 and not 50.
    EXPECT_EQ(PitchDivisor(Hertz(24000)), 49);
    EXPECT_EQ(PitchDivisor(Hertz(37)), 32248);
    EXPECT_EQ(PitchDivisor(Hertz(32767)), 36);
}

TEST(ToneQueue, FiveShortTonesSoundAsOneBlip) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    for (int i = 0; i < 5; ++i) console.Tone(Hertz(500), ClockTicks(0.1f));
    const auto& tones = sim.Tones();
    ASSERT_EQ(tones.size(), 5u);
    for (std::size_t i = 1; i < tones.size(); ++i) EXPECT_EQ(tones[i].start, tones[i - 1].end);
    // Five tones of 3 grains each, with no gap between them, come to 15 grains, just under half a
    // tick.
    EXPECT_EQ(tones.back().end - tones.front().start, kGrain * 15);
    EXPECT_EQ(tones.front().start, PitInstant{});
}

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
    // Tone i starts at tick 2i, so call 3 returns at tick 2 and call 7 at tick 10. At that moment
    // tone i - 2 begins and the two after it are still queued.
    for (int i = 3; i < 8; ++i) EXPECT_EQ(returns[i], tones[i - 2].start) << i;
    // After the last call three tones still sound.
    EXPECT_EQ(tones.back().end - sim.Now(), PitDuration::Ticks(6));
}

TEST(ToneQueue, AShortToneThenAPauseIsAClickThenSilence) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    console.Tone(Hertz(700), ClockTicks(0.1f));
    console.Delay(Seconds(0.1f));
    console.Tone(Hertz(700), ClockTicks(0.1f));
    const auto& tones = sim.Tones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].end - tones[0].start, kGrain * 3);
    EXPECT_GT(tones[1].start, tones[0].end);
    // The pause outlasts the 3-grain tone, so the queue is empty again and the second tone starts
    // at the moment of its call, not at the first one's end.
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

TEST(ToneQueue, FinishingWaitsForTheQueueToPlayOut) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    console.Tone(Hertz(440), ClockTicks(3));
    console.Tone(Hertz(440), ClockTicks(3));
    // Two tones do not fill the queue, so both calls return at once and the clock moves only here,
    // to the end of the second tone at tick 6.
    console.FinishTones();
    EXPECT_EQ(sim.Now(), sim.Tones().back().end);
}

// A sound device that hears tones whole ticks late (the hold), and a stream that must wake first
// (a stretch after a quiet second starts whole ticks later): what the program does with the queue
// follows the tones as heard.
struct HeldCase {
    int holdTicks;
    int wakeTicks;
};
// No hold at all comes first as the baseline, then holds alone, then a hold and a wake together,
// with either one the longer.
const HeldCase kHeldCases[] = {{0, 0}, {1, 0}, {3, 0}, {1, 2}, {3, 1}};

void Hold(SimPlatform& sim, HeldCase c) {
    sim.Speaker().SetHoldTicks(c.holdTicks);
    sim.Speaker().SetWakeTicks(c.wakeTicks, PitDuration::FromSeconds(1));
}

// The gaps between the starts of tones as heard.
std::vector<PitDuration> HeardGaps(SimPlatform& sim) {
    std::vector<PitDuration> gaps;
    const auto& heard = sim.Speaker().HeardTones();
    // Differences between starts cancel any delay shared by all the tones, so runs with different
    // holds can be compared directly. Fewer than two tones give an empty list.
    for (std::size_t i = 1; i < heard.size(); ++i) gaps.push_back(heard[i].start - heard[i - 1].start);
    return gaps;
}

TEST(HeldToneQueue, SignalsAreHeardWithTheGapsTheyHaveWithoutAHold) {
    const auto closingSignal = [](Console& console) {
        for (int i = 0; i < 5; ++i) {
            console.Tone(Hertz(700), ClockTicks(0.1f));
            console.Delay(Seconds(0.1f));
        }
    };
    const auto cancelSignal = [](Console& console) {
        for (int i = 0; i < 5; ++i) console.Tone(Hertz(500), ClockTicks(0.1f));
    };
    const auto warningSweep = [](Console& console) {
        for (int hz = 500; hz >= 100; hz -= 20) console.Tone(Hertz(static_cast<float>(hz)), ClockTicks(0.5f));
    };
    // Each lambda has a type of its own; wrapping them in std::function gives the pairs one common
    // type, which the list needs.
    for (const auto& [name, signal] : {std::pair{"closing", std::function<void(Console&)>(closingSignal)},
                                       std::pair{"cancel", std::function<void(Console&)>(cancelSignal)},
                                       std::pair{"warning", std::function<void(Console&)>(warningSweep)}}) {
        SimPlatform plain;
        Console plainConsole(plain, plain.Speaker());
        signal(plainConsole);
        for (const HeldCase c : kHeldCases) {
            SCOPED_TRACE(testing::Message() << name << ", hold " << c.holdTicks << ", wake " << c.wakeTicks);
            SimPlatform sim;
            // Set before the signal plays, so that its first tone already meets the hold and the
            // wake.
            Hold(sim, c);
            Console console(sim, sim.Speaker());
            signal(console);
            EXPECT_EQ(HeardGaps(sim), HeardGaps(plain));
            // The calls come back as the tones are heard: later by the wake, and by the hold at most.
            EXPECT_GE(sim.Now() - plain.Now(), PitDuration::Ticks(c.wakeTicks));
            // With a hold of 3 and a wake of 1, the run ends between 1 and 4 ticks after the plain
            // one.
            EXPECT_LE(sim.Now() - plain.Now(), PitDuration::Ticks(c.wakeTicks + c.holdTicks));
        }
    }
}

TEST(HeldToneQueue, AReadingAfterAToneIsTakenAsItIsHeardAndDropsTheKeysTypedBefore) {
    struct KeyCase {
        double ticksAfterHeard;  // when a key is typed, from the moment the tone is heard
        bool kept;
    };
    for (const HeldCase c : kHeldCases) {
        for (const KeyCase k : {KeyCase{-0.5, false}, {-0.01, false}, {0.5, true}}) {
            // Without hold or wake the tone is heard at instant zero, so a key typed before it
            // would need a negative time. Those two combinations are left out, and only the kept
            // key is tried there.
            if (c.holdTicks + c.wakeTicks + k.ticksAfterHeard < 0) continue;
            SCOPED_TRACE(testing::Message() << "hold " << c.holdTicks << ", wake " << c.wakeTicks << ", key "
                                            << k.ticksAfterHeard << " ticks after the tone is heard");
            SimPlatform sim;
            Hold(sim, c);
            const PitInstant heard = PitInstant{} + PitDuration::Ticks(c.holdTicks + c.wakeTicks);
            sim.PressAt(heard + PitDuration{static_cast<std::int64_t>(k.ticksAfterHeard * kPitPerTick)}, "a");
            // The 10 ms is a fraction of a tick (about 55 ms), so the answer falls clearly after
            // the third tick and still counts as 3 when rounded.
            sim.PressAt(heard + PitDuration::Ticks(3) + PitDuration::FromSeconds(0.01), "b");
            Console console(sim, sim.Speaker());
            console.Tone(Hertz(1000), ClockTicks(1));
            const float start = console.TimerSeconds();
            // The clock now stands where the tone is heard, at tick 4 for a hold of 3 and a wake
            // of 1, so an answer is timed from the sound and not from the call.
            EXPECT_EQ(sim.Now(), heard);
            // Read as the reflex test's wait for an answer does.
            KeyText key;
            while ((key = console.ReadKey()).empty()) console.AwaitKey();
            const float answered = console.TimerSeconds();
            // A key typed before the tone was heard is gone by now, so the loop above kept waiting
            // until "b" came.
            EXPECT_EQ(key, k.kept ? "a" : "b");
            if (!k.kept) {
                // The readings are in seconds, so the difference is turned back into ticks;
                // rounding also absorbs the error of float arithmetic.
                EXPECT_EQ(std::lround((answered - start) * kTicksPerSecond), 3);
            }
        }
    }
}

}  // namespace
}  // namespace zelvoria
