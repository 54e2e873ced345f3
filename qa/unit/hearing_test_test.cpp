// The hearing test on the simulated platform: its screens, the sweep's pace against the tone
// queue, the step at which a key stops it, the rating and what it leaves in RunResults.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/sim_platform.hpp"
#include "option_screens.hpp"
#include "screen_model_check.hpp"
#include "scripted_user.hpp"
#include "shell/run_results.hpp"
#include "tests/hearing_rating.hpp"
#include "tests/hearing_test.hpp"

namespace zelvoria {
namespace {

using qa::HearingInstructionsScreen;
using qa::HearingResultScreen;
using qa::HearingStartScreen;
using qa::HearingSweepScreen;
using qa::RatingOf;
using qa::ScreenIs;
using qa::ScriptedUser;

constexpr PitDuration kAnswer = PitDuration::FromSeconds(0.5);  // the user's time to answer a prompt
constexpr int kFirstWaitingStep = 4;  // steps 1 to 3 find room in the tone queue
constexpr int kLastStep = 240;        // 24000 Hz; with no key the limit is the step after it

struct HearingRun {
    SimPlatform sim;
    Console console{sim, sim.Speaker()};
    RunResults results;
    ScriptedUser user{sim};

    // The whole test, which must follow the whole script.
    void Run() {
        HearingTest(console, results);
        EXPECT_TRUE(user.FinishedTheScript());
    }
};

// From the instructions to the running sweep, each prompt answered half a second after it shows.
ScriptedUser& StartsTheSweep(ScriptedUser& user) {
    return user.Sees(HearingInstructionsScreen()).After(kAnswer).Press("\r")
        .Sees(HearingStartScreen()).After(kAnswer).Press("\r");
}

// The sweep's waits from step `from` through step `through`: at each, the Tone of that step waits
// for room in the queue, with the step's own glyph already shown.
ScriptedUser& SeesTheSweepWaits(ScriptedUser& user, int through, int from = kFirstWaitingStep) {
    for (int step = from; step <= through; ++step) {
        user.SeesDuringPause(HearingSweepScreen(step), "the Tone of step " + std::to_string(step) + " waits")
            .Do([step](SimPlatform& sim) {
                EXPECT_EQ(sim.Tones().size(), static_cast<std::size_t>(step - 1))
                    << "tones queued at the wait of step " << step;
            });
    }
    return user;
}

// Keys typed while the Tone of `step` waits, so that this step's key test is the first to see them.
ScriptedUser& StopsAtStep(ScriptedUser& user, int step,
                          const std::vector<KeyText>& keys = {OrdinaryKey(' ')}) {
    SeesTheSweepWaits(user, step);
    for (const KeyText& key : keys) user.Press(key);
    return user;
}

ScriptedUser& AnswersTheResult(ScriptedUser& user, int limitHz) {
    return user.Sees(HearingResultScreen(limitHz)).After(kAnswer).Press("\r");
}

TEST(HearingTest, TheBandEdgesAreShownAndStoredWithTheirWords) {
    struct Case {
        int limitHz;
        std::string_view shown;
        std::string_view stored;
    };
    const Case cases[] = {
        {10000, "MUY BAJA.", "MUY BAJO"}, {10100, "BAJA.", "BAJO"},   {13900, "BAJA.", "BAJO"},
        {14000, "MEDIA.", "MEDIO"},       {16000, "MEDIA.", "MEDIO"}, {16100, "ALTA.", "ALTO"},
        {18000, "ALTA.", "ALTO"},         {18100, "MUY ALTA.", "MUY ALTO"},
        {24100, "MUY ALTA.", "MUY ALTO"},  // no key at all: a full bar of 240 glyphs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limitHz);
        const auto limitHz = static_cast<float>(c.limitHz);
        EXPECT_EQ(RateHearingLimit(limitHz).shown, c.shown);
        EXPECT_EQ(RateHearingLimit(limitHz).stored, c.stored);
        EXPECT_EQ(RatingOf(c.limitHz).shown, c.shown);  // the word the result screen below expects

        HearingRun run;
        StartsTheSweep(run.user);
        if (c.limitHz / 100 <= kLastStep) StopsAtStep(run.user, c.limitHz / 100);
        AnswersTheResult(run.user, c.limitHz);
        run.Run();
        EXPECT_EQ(run.results.hearingLimitHz, limitHz);
        EXPECT_EQ(run.results.hearingRating, c.stored);
    }
}

TEST(HearingTest, AKeyFoundAtTheFourteenThousandStepEndsTheSweepAfterItsShortTone) {
    HearingRun run;
    AnswersTheResult(StopsAtStep(StartsTheSweep(run.user), 140), 14000);
    run.Run();
    EXPECT_EQ(run.results.hearingLimitHz, 14000.0f);
    EXPECT_EQ(run.results.hearingRating, "MEDIO");
    const auto& tones = run.sim.Tones();
    ASSERT_EQ(tones.size(), 140u);
    EXPECT_EQ(tones.back().divisor, 1193182 / 14000);
    EXPECT_EQ(tones.back().end - tones.back().start, PitDuration::Ticks(2));
}

TEST(HearingTest, ASweepWithoutAKeyPlaysEveryStepAndFillsThreeRows) {
    HearingRun run;
    PitInstant sweepStart{};
    StartsTheSweep(run.user).Do([&](SimPlatform&) { sweepStart = run.user.Moment(); });
    // Steps 4 to 240 wait for room in the queue, each with its own glyph already on the terminal.
    SeesTheSweepWaits(run.user, kLastStep);
    // Three full rows of the bar, rows 11 and 15 blank.
    AnswersTheResult(run.user, 24100);
    run.Run();
    EXPECT_EQ(run.user.Pauses(), kLastStep - kFirstWaitingStep + 1);
    EXPECT_EQ(run.results.hearingLimitHz, 24100.0f);
    EXPECT_EQ(run.results.hearingRating, "MUY ALTO");

    // 100 to 14000 Hz for 2 ticks, 14100 to 24000 Hz for 5, back to back: 780 ticks of tone.
    const auto& tones = run.sim.Tones();
    ASSERT_EQ(tones.size(), 240u);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        SCOPED_TRACE(i);
        const int hz = 100 * static_cast<int>(i + 1);
        EXPECT_EQ(tones[i].divisor, 1193182 / hz);
        EXPECT_EQ(tones[i].end - tones[i].start, PitDuration::Ticks(hz <= 14000 ? 2 : 5));
        if (i > 0) {
            EXPECT_EQ(tones[i].start, tones[i - 1].end);
        }
    }
    EXPECT_EQ(tones.front().start, sweepStart);
    EXPECT_EQ(tones.back().end - tones.front().start, PitDuration::Ticks(780));
}

TEST(HearingTest, AnyKeyStopsTheSweepIncludingOnePendingWhenItStarts) {
    struct Case {
        const char* what;
        int stopAtStep;  // 0: typed with the key that starts the sweep
        KeyText key;
        int limitHz;
    };
    const Case cases[] = {
        {"second key of a double press at the start prompt", 0, OrdinaryKey('x'), 100},
        {"extended key", 57, ExtendedKey(0x48), 5700},
        {"ordinary key", 170, OrdinaryKey('a'), 17000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HearingRun run;
        StartsTheSweep(run.user);
        if (c.stopAtStep == 0) {
            run.user.Press(c.key);
        } else {
            StopsAtStep(run.user, c.stopAtStep, {c.key});
        }
        // The stopping key is used up whole: the result screen still waits for its own key.
        AnswersTheResult(run.user, c.limitHz);
        run.Run();
        EXPECT_EQ(run.results.hearingLimitHz, static_cast<float>(c.limitHz));
        EXPECT_EQ(run.sim.Tones().size(), static_cast<std::size_t>(c.limitHz / 100));
    }
}

TEST(HearingTest, ASecondKeyTypedWithTheStoppingOneEndsTheResultScreenAtOnce) {
    HearingRun run;
    StopsAtStep(StartsTheSweep(run.user), 161, {OrdinaryKey('a'), OrdinaryKey('b')});
    run.Run();
    EXPECT_EQ(run.user.KeyRequests(), 2);  // the instructions and the start prompt, not the result
    EXPECT_EQ(run.sim.PendingScriptedKeys(), 0u);
    EXPECT_EQ(run.results.hearingLimitHz, 16100.0f);
    EXPECT_EQ(run.results.hearingRating, "ALTO");
    // The result was on the terminal before the key was read.
    EXPECT_TRUE(ScreenIs(run.sim.Presented(), HearingResultScreen(16100)));
}

TEST(HearingTest, TheStoredValuesAreClearedAsSoonAsTheTestScreenIsDrawn) {
    HearingRun run;
    run.results = {12300, "BAJO", 0.25f, 0.5f};
    const auto stored = [&results = run.results](float limitHz, std::string_view rating) {
        return [&results, limitHz, rating](SimPlatform&) {
            EXPECT_EQ(results.hearingLimitHz, limitHz);
            EXPECT_EQ(results.hearingRating, rating);
        };
    };
    run.user.Sees(HearingInstructionsScreen()).Do(stored(12300, "BAJO")).After(kAnswer).Press("\r")
        .Sees(HearingStartScreen()).Do(stored(0, "")).After(kAnswer).Press("\r")
        .SeesDuringPause(HearingSweepScreen(kFirstWaitingStep)).Do(stored(0, ""));
    SeesTheSweepWaits(run.user, 150, kFirstWaitingStep + 1).Press(" ");
    AnswersTheResult(run.user, 15000);
    run.Run();
    EXPECT_EQ(run.results.hearingLimitHz, 15000.0f);
    EXPECT_EQ(run.results.hearingRating, "MEDIO");
    EXPECT_EQ(run.results.visualAverage, 0.25f);
    EXPECT_EQ(run.results.auditoryAverage, 0.5f);
}

// A key typed at an instant is found by the first key test at or after it. A key at the instant
// of step N's key test stopping at N, and one a timer period later stopping at the next step,
// pin that key test to the instant.
TEST(HearingTest, TheKeyTestsRunAsTheToneTwoStepsBeforeBegins) {
    struct Case {
        int step;
        int toneBeginning;    // the step whose tone begins as this step's key test runs
        int ticksAfterStart;  // when that is, counted from the key that starts the sweep
        int limitJustAfter;
    };
    const Case cases[] = {
        {1, 1, 0, 400},  // steps 1 to 3 all test at the start
        {4, 2, 2, 500},         {5, 3, 4, 600},         {142, 140, 278, 14300},
        {143, 141, 280, 14400}, {144, 142, 285, 14500}, {240, 238, 765, 24100},
    };
    HearingRun reference;
    PitInstant sweepStart{};
    StartsTheSweep(reference.user).Do([&](SimPlatform&) { sweepStart = reference.user.Moment(); });
    AnswersTheResult(reference.user, 24100);
    reference.Run();
    const auto& timeline = reference.sim.Tones();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const PitDuration atKeyTest = PitDuration::Ticks(c.ticksAfterStart);
        EXPECT_EQ(timeline[static_cast<std::size_t>(c.toneBeginning - 1)].start - sweepStart, atKeyTest);
        for (const auto& [offset, limitHz] :
             {std::pair{atKeyTest, 100 * c.step}, std::pair{atKeyTest + PitDuration{1}, c.limitJustAfter}}) {
            SCOPED_TRACE("key " + std::to_string(offset.count) + " periods after the start");
            HearingRun run;
            StartsTheSweep(run.user).After(offset).Press(" ");
            // A key after the last key test is the one that ends the result screen.
            if (limitHz <= 100 * kLastStep) AnswersTheResult(run.user, limitHz);
            run.Run();
            EXPECT_EQ(run.results.hearingLimitHz, static_cast<float>(limitHz));
            EXPECT_TRUE(ScreenIs(run.sim.Presented(), HearingResultScreen(limitHz)));
        }
    }
}

// With a device that hears the tones late (and a stream that wakes late), a key typed at a set
// moment into the heard tone of F still stops the sweep at F + 300, as the key tests follow the
// tones as heard.
TEST(HearingTest, AKeyWhileATonesSoundsGivesThreeStepsHigherWhateverTheDevicesHold) {
    struct Held {
        int holdTicks;
        int wakeTicks;
    };
    for (const Held h : {Held{0, 0}, Held{1, 0}, Held{3, 0}, Held{1, 2}}) {
        HearingRun reference;
        reference.sim.Speaker().SetHoldTicks(h.holdTicks);
        reference.sim.Speaker().SetWakeTicks(h.wakeTicks, PitDuration::FromSeconds(1));
        PitInstant sweepStart{};
        StartsTheSweep(reference.user).Do([&](SimPlatform&) { sweepStart = reference.user.Moment(); });
        AnswersTheResult(reference.user, 24100);
        reference.Run();
        for (const int hz : {3000, 5000, 8000, 16000}) {
            SCOPED_TRACE(testing::Message() << "hold " << h.holdTicks << ", wake " << h.wakeTicks << ", " << hz << " Hz");
            const ScheduledTone& heard = reference.sim.Speaker().HeardTones()[static_cast<std::size_t>(hz / 100 - 1)];
            const PitDuration keyAfterStart = heard.start - sweepStart + PitDuration{kPitPerTick * 3 / 2};
            HearingRun run;
            run.sim.Speaker().SetHoldTicks(h.holdTicks);
            run.sim.Speaker().SetWakeTicks(h.wakeTicks, PitDuration::FromSeconds(1));
            StartsTheSweep(run.user).After(keyAfterStart).Press(" ");
            AnswersTheResult(run.user, hz + 300);
            run.Run();
            EXPECT_EQ(run.results.hearingLimitHz, static_cast<float>(hz + 300));
        }
    }
}

TEST(HearingTest, InstructionScreen) {
    HearingRun run;
    run.user.Sees(HearingInstructionsScreen()).After(kAnswer).Press("\r")
        .Sees(HearingStartScreen()).After(kAnswer).Press("\r");
    AnswersTheResult(StopsAtStep(run.user, 10), 1000);
    run.Run();
}

TEST(HearingTest, TestScreenStartPromptAndThePromptThatCoversIt) {
    HearingRun run;
    // At the first wait of the sweep (the Tone of step 4) the covering prompt and four glyphs show.
    StartsTheSweep(run.user).SeesDuringPause(HearingSweepScreen(kFirstWaitingStep));
    SeesTheSweepWaits(run.user, 10, kFirstWaitingStep + 1).Press(" ");
    AnswersTheResult(run.user, 1000);
    run.Run();
}

TEST(HearingTest, ResultScreen) {
    HearingRun run;
    AnswersTheResult(StopsAtStep(StartsTheSweep(run.user), 95), 9500);
    run.Run();
}

}  // namespace
}  // namespace zelvoria
