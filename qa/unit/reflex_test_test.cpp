// The reflex test on the simulated platform, played by the scripted user: a whole run's script is
// built from a plan of what the user does (how fast they answer each stimulus, which extra keys
// they press and when); the tests check what the user saw and what the run stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/number_format.hpp"
#include "console/sim_platform.hpp"
#include "console/tick_clock.hpp"
#include "reflex_screens.hpp"
#include "screen_model_check.hpp"
#include "scripted_user.hpp"
#include "tests/reflex_summary.hpp"
#include "tests/reflex_tally.hpp"
#include "tests/reflex_test.hpp"

namespace zelvoria {
namespace {

using qa::CancelScreen;
using qa::ReadyScreen;
using qa::ReflexInstructionsScreen;
using qa::ReflexStartScreen;
using qa::ReflexSummaryScreen;
using qa::ScreenIs;
using qa::ScriptedUser;
using qa::StimulusBlockScreen;
using qa::TrialTimeScreen;
using qa::WarningScreen;

constexpr PitDuration kTenInTheMorning = PitDuration::FromSeconds(36000);
constexpr std::uint8_t kBlockGlyph = 219;
constexpr int kTrialsPerRun = 20;
// One tick of the clock, and a little for the 32-bit precision of readings near a day.
const double kMeasureTolerance = PitDuration::Ticks(1).Seconds() + 0.01;
// The extra keys are extended ones, to show that such keys count like any other.
const KeyText kExtraKey = ExtendedKey(0x3B);

std::string SecondsText(float value) { return PictureNumberText(Picture::SecondsField, value); }

// The platform, logging in order every clock reading the program takes (with whether the block
// was on the terminal then), every tone and every wait.
class WatchedSim : public SimPlatform {
public:
    using SimPlatform::SimPlatform;

    struct Event {
        enum Kind { ClockRead, ToneQueued, WaitBegins } kind;
        PitInstant at;
        bool blockPresented = false;
        std::int32_t divisor = 0;
    };

    // Readings taken while a wait is under way are the scripted user's, not the program's.
    PitInstant Now() override {
        if (!waiting_) log.push_back({Event::ClockRead, SimPlatform::Now(), HoldsBlock(Presented())});
        return SimPlatform::Now();
    }
    void Wait(PitInstant deadline, WaitFor until, KeyboardBuffer& keys) override {
        log.push_back({Event::WaitBegins, SimPlatform::Now()});
        waiting_ = true;
        SimPlatform::Wait(deadline, until, keys);
        waiting_ = false;
    }
    // Logs each tone, then hands it to the simulated speaker.
    class LoggingSpeaker final : public ToneSink {
    public:
        explicit LoggingSpeaker(WatchedSim& sim) : sim_(sim) {}
        void ToneScheduled(const ScheduledTone& tone) override {
            sim_.log.push_back({Event::ToneQueued, tone.start, false, tone.divisor});
            sim_.Speaker().ToneScheduled(tone);
        }
        std::optional<ToneHearing> HearingOf(const ScheduledTone& first) override {
            return sim_.Speaker().HearingOf(first);
        }

    private:
        WatchedSim& sim_;
    };

    // Where the block's first glyph stands, if the screen holds it.
    static bool FindBlock(const Screen& screen, int& row, int& column) {
        for (row = 1; row <= Screen::kRows; ++row) {
            for (column = 1; column <= Screen::kColumns; ++column) {
                if (screen.At(row, column).code == kBlockGlyph) return true;
            }
        }
        row = column = 0;
        return false;
    }
    static bool HoldsBlock(const Screen& screen) {
        int row = 0;
        int column = 0;
        return FindBlock(screen, row, column);
    }

    std::vector<Event> log;
    LoggingSpeaker speaker{*this};

private:
    bool waiting_ = false;
};

// Where in a run the user presses extra keys; the occurrence counts from 1.
enum class Moment {
    Ready,          // the "¿ PREPARADO ?" pause (occurrence 1)
    Pause,          // the pause before the stimulus of trial n, half a second into it
    Stimulus,       // a second key one tick after the answer to trial n
    TimeDisplay,    // the time of trial n, a tenth of a second into it
    Warning,        // the n-th warning of the run, a tenth of a second into it
    ClosingSignal,  // the n-th click of the closing signal, as it begins
};

struct ExtraPress {
    Moment moment;
    int occurrence;
    int keys = 1;
};

// What the user does in one run, and what they see for it.
struct RunPlan {
    std::function<PitDuration(int trial)> reaction = [](int) { return PitDuration::FromSeconds(0.3); };
    std::vector<ExtraPress> extras{};
    // The trial each warning the user sees holds up, in order.
    std::vector<int> warnings{};
    // The run ends in the summary, or in the cancel screen at the trial of the last warning.
    bool cancelled = false;
    // A key of the user's is still typed when the last screen asks for one: it ends at once.
    bool keyWaitsAtTheEnd = false;
};

struct Trial {
    bool visual = false;
    int row = 0;
    int column = 0;
    int pauseSeconds = 0;
    PitInstant pauseBegan{};
    PitInstant stimulusAt{};  // a block when it is on the screen, a tone when the speaker hears it
    PitInstant answerAt{};
    Screen stimulusScreen{};
    Screen timeScreen{};
};

bool ShowsNothing(const Screen& screen) {
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            if (screen.At(row, column).code != ' ') return false;
        }
    }
    return true;
}

// One reflex session: the platform, the console, the user and what the user recorded.
class ReflexSession {
public:
    explicit ReflexSession(PitDuration sinceMidnightAtZero = kTenInTheMorning)
        : sim(sinceMidnightAtZero), sinceMidnightAtZero_(sinceMidnightAtZero) {}

    // Scripts the run from `plan`, runs it as the menu would, and checks the whole script was
    // played. A run that left the script waits for a key nobody types: the script says where.
    void Play(const RunPlan& plan) {
        AddRun(plan);
        console.SetColor(PcColor::Yellow, PcColor::Black);
        try {
            ReflexTest(console, results);
        } catch (const SimulationStalled& stalled) {
            ADD_FAILURE() << stalled.what();
        }
        EXPECT_TRUE(user.FinishedTheScript());
    }

    // The reaction the clock readings at the stimulus and at the answer give.
    float ClockReaction(const Trial& trial) const {
        const TickClock clock(sinceMidnightAtZero_);
        return clock.TimerSeconds(trial.answerAt) - clock.TimerSeconds(trial.stimulusAt);
    }

    WatchedSim sim;
    Console console{sim, sim.speaker};
    ScriptedUser user{sim};
    RunResults results;
    std::vector<Trial> trials;

private:
    void AddRun(const RunPlan& plan);
    // The plan's extra keys at this occurrence of `moment`, `after` the user's moment.
    void AddExtras(const RunPlan& plan, Moment moment, int occurrence, PitDuration after);
    void AddTrial(const RunPlan& plan, int trial);
    bool ToneSounding() { return !sim.Tones().empty() && sim.Tones().back().end > sim.Now(); }

    PitDuration sinceMidnightAtZero_;
};

void ReflexSession::AddExtras(const RunPlan& plan, Moment moment, int occurrence, PitDuration after) {
    int keys = 0;
    for (const ExtraPress& extra : plan.extras) {
        if (extra.moment == moment && extra.occurrence == occurrence) keys += extra.keys;
    }
    if (keys == 0) return;
    user.After(after);
    for (int key = 0; key < keys; ++key) user.Press(kExtraKey);
}

void ReflexSession::AddTrial(const RunPlan& plan, int trial) {
    const std::string n = std::to_string(trial);
    user.When("the pause before stimulus " + n,
              [this](const SimPlatform& s) { return !s.AsksForKey() && ShowsNothing(s.Presented()) && !ToneSounding(); })
        .Do([this](SimPlatform& s) { trials.push_back({.pauseBegan = s.Now()}); });
    AddExtras(plan, Moment::Pause, trial, PitDuration::FromSeconds(0.5));

    // The program asks for the answer to the block on the screen or to the tone.
    user.When("stimulus " + n,
              [](const SimPlatform& s) {
                  return s.AsksForKey() && (WatchedSim::HoldsBlock(s.Presented()) ||
                                            (!s.Tones().empty() && s.Tones().back().divisor == PitchDivisor(Hertz(1000))));
              })
        .Do([this](SimPlatform& s) {
            Trial& t = trials.back();
            t.visual = WatchedSim::FindBlock(s.Presented(), t.row, t.column);
            // The pause ends as the block is drawn or the tone queued; a pause of n seconds
            // waits for 18n tick changes.
            const PitInstant pauseEnded = t.visual ? s.Now() : s.Tones().back().start;
            t.pauseSeconds = static_cast<int>(std::lround((pauseEnded - t.pauseBegan).InTicks() / 18));
            // Told by the speaker, not by when the program asked: a tone counts from when it is heard.
            t.stimulusAt = t.visual ? s.Now() : s.Speaker().HeardTones().back().start;
            t.stimulusScreen = s.Presented();
        })
        .After(plan.reaction(trial))
        .Press("a")
        .Do([this](SimPlatform&) { trials.back().answerAt = user.Moment(); })
        .When("the time of trial " + n, [](const SimPlatform& s) { return !s.AsksForKey(); })
        .Do([this](SimPlatform& s) { trials.back().timeScreen = s.Presented(); });
    AddExtras(plan, Moment::Stimulus, trial, PitDuration::Ticks(1));
    AddExtras(plan, Moment::TimeDisplay, trial, PitDuration::FromSeconds(0.1));
}

void ReflexSession::AddRun(const RunPlan& plan) {
    user.Sees(ReflexInstructionsScreen(), "instructions")
        .Press(" ")
        .Sees(ReflexStartScreen(), "start")
        .Press(" ")
        .SeesDuringPause(ReadyScreen(), "ready");
    AddExtras(plan, Moment::Ready, 1, PitDuration::FromSeconds(0.1));

    const int lastTrial = plan.cancelled ? plan.warnings.back() : kTrialsPerRun;
    std::size_t warning = 0;
    for (int trial = 1; trial <= lastTrial; ++trial) {
        // A warning shows once its sweep is queued: the first pause at a screen not cleared.
        for (; warning < plan.warnings.size() && plan.warnings[warning] == trial; ++warning) {
            const int n = static_cast<int>(warning) + 1;
            user.When("warning " + std::to_string(n),
                      [](const SimPlatform& s) { return !s.AsksForKey() && !ShowsNothing(s.Presented()); })
                .Do([n](SimPlatform& s) { EXPECT_TRUE(ScreenIs(s.Presented(), WarningScreen())) << "warning " << n; });
            AddExtras(plan, Moment::Warning, n, PitDuration::FromSeconds(0.1));
        }
        if (plan.cancelled && trial == lastTrial) break;
        AddTrial(plan, trial);
    }
    if (plan.cancelled) {
        if (!plan.keyWaitsAtTheEnd) user.Sees(CancelScreen(), "cancel").Press(" ");
        return;
    }

    int clicks = 0;
    for (const ExtraPress& extra : plan.extras) {
        if (extra.moment == Moment::ClosingSignal) clicks = std::max(clicks, extra.occurrence);
    }
    for (int click = 1; click <= clicks; ++click) {
        user.When("closing click " + std::to_string(click), [this](const SimPlatform& s) {
            return !s.AsksForKey() && !s.Tones().empty() && s.Tones().back().divisor == PitchDivisor(Hertz(700)) &&
                   s.Tones().back().start == sim.Now();
        });
        AddExtras(plan, Moment::ClosingSignal, click, PitDuration{});
    }
    if (!plan.keyWaitsAtTheEnd) user.When("the summary", [](const SimPlatform& s) { return s.AsksForKey(); }).Press(" ");
}

qa::ExpectedScreen SummaryOf(const RunResults& results) {
    return ReflexSummaryScreen(SecondsText(results.auditoryAverage), SecondsText(results.visualAverage));
}

// The trial at which each premature key was counted: each warning sweep, after the stimuli before it.
std::vector<int> PrematureCountedAt(const ReflexSession& session) {
    std::vector<int> counted;
    for (const ScheduledTone& tone : session.sim.Tones()) {
        if (tone.divisor != PitchDivisor(Hertz(500)) || tone.end - tone.start != PitDuration::ToneGrains(16)) continue;
        counted.push_back(1 + static_cast<int>(std::count_if(session.trials.begin(), session.trials.end(),
                                                             [&](const Trial& t) { return t.stimulusAt < tone.start; })));
    }
    return counted;
}

struct Stimulus {
    bool visual;
    int row;
    int column;
    int pauseSeconds;
    friend bool operator==(const Stimulus&, const Stimulus&) = default;
};

std::vector<Stimulus> StimuliOf(const ReflexSession& session) {
    std::vector<Stimulus> stimuli;
    for (const Trial& t : session.trials) stimuli.push_back({t.visual, t.row, t.column, t.pauseSeconds});
    return stimuli;
}

// The averages the clock readings of the trials give, summed in trial order.
std::pair<float, float> ClockAverages(const ReflexSession& session) {
    float visualSum = 0, visualCount = 0, auditorySum = 0, auditoryCount = 0;
    for (const Trial& t : session.trials) {
        (t.visual ? visualSum : auditorySum) += session.ClockReaction(t);
        (t.visual ? visualCount : auditoryCount) += 1;
    }
    return {visualSum / visualCount, auditorySum / auditoryCount};
}

TEST(ReflexTest, FirstRunPresentsTheFixedSequenceWhateverThePrematurePresses) {
    ReflexSession clean;
    clean.Play({});
    const std::vector<Stimulus> stimuli = StimuliOf(clean);
    ASSERT_EQ(stimuli.size(), 20u);
    EXPECT_EQ(stimuli[0], (Stimulus{true, 11, 9, 2}));
    EXPECT_EQ(stimuli[1], (Stimulus{true, 10, 66, 2}));
    EXPECT_EQ(stimuli[2], (Stimulus{false, 0, 0, 1}));
    EXPECT_EQ(stimuli[3], (Stimulus{false, 0, 0, 2}));
    EXPECT_EQ(std::count_if(stimuli.begin(), stimuli.end(), [](const Stimulus& s) { return s.visual; }), 8);

    for (const Trial& trial : clean.trials) {
        EXPECT_TRUE(trial.pauseSeconds == 1 || trial.pauseSeconds == 2);
        // The block alone on the screen: seven full blocks in white on black.
        if (trial.visual) {
            EXPECT_TRUE(ScreenIs(trial.stimulusScreen, StimulusBlockScreen(trial.row, trial.column)));
        }
    }

    ReflexSession warned;
    warned.Play({.extras = {{Moment::Ready, 1}, {Moment::TimeDisplay, 5}, {Moment::Warning, 2}}, .warnings = {1, 6, 6}});
    EXPECT_EQ(PrematureCountedAt(warned), (std::vector<int>{1, 6, 6}));
    EXPECT_EQ(StimuliOf(warned), stimuli);
}

TEST(ReflexTest, StimulusIsPresentedBeforeTheFirstClockReading) {
    ReflexSession session;
    session.Play({});
    const auto& log = session.sim.log;
    using Event = WatchedSim::Event;
    std::size_t trial = 0;
    for (std::size_t i = 1; i < log.size() && trial < session.trials.size(); ++i) {
        if (log[i].kind != Event::WaitBegins || log[i].at != session.trials[trial].stimulusAt) continue;
        // Waiting for the answer: the last thing before it was the first clock reading.
        const Event& reading = log[i - 1];
        ASSERT_EQ(reading.kind, Event::ClockRead) << "trial " << trial + 1;
        EXPECT_EQ(reading.at, session.trials[trial].stimulusAt);
        if (session.trials[trial].visual) {
            EXPECT_TRUE(reading.blockPresented) << "trial " << trial + 1;
        } else {
            // The tone was queued before the reading and starts sounding at that very instant.
            const auto tone = std::find_if(log.rbegin() + static_cast<std::ptrdiff_t>(log.size() - i),
                                           log.rend(), [](const Event& e) { return e.kind != Event::ClockRead; });
            ASSERT_NE(tone, log.rend());
            EXPECT_EQ(tone->kind, Event::ToneQueued) << "trial " << trial + 1;
            EXPECT_EQ(tone->divisor, PitchDivisor(Hertz(1000)));
            EXPECT_EQ(tone->at, reading.at);
        }
        ++trial;
    }
    EXPECT_EQ(trial, 20u);
}

TEST(ReflexTest, EachTimeIsMeasuredFromTheStimulusToTheKeyAndTheAveragesAreStored) {
    ReflexSession session;
    session.results = {.hearingLimitHz = 5000, .hearingRating = "BAJO"};
    session.Play({.reaction = [](int trial) { return PitDuration::FromSeconds(0.15 + 0.037 * trial); }});
    ASSERT_EQ(session.trials.size(), 20u);
    for (const Trial& trial : session.trials) {
        EXPECT_TRUE(ScreenIs(trial.timeScreen, TrialTimeScreen(SecondsText(session.ClockReaction(trial)))));
    }
    const auto [visual, auditory] = ClockAverages(session);
    EXPECT_EQ(session.results.visualAverage, visual);
    EXPECT_EQ(session.results.auditoryAverage, auditory);
    EXPECT_EQ(session.results.hearingLimitHz, 5000);
    EXPECT_EQ(session.results.hearingRating, "BAJO");

    // The summary shows the values stored.
    EXPECT_TRUE(ScreenIs(session.sim.Presented(), SummaryOf(session.results)));
}

// A sound device heard tones whole ticks late; the clock reading after a tone waits until it is
// heard, so a tone answered R after it is heard reads exactly as a block answered R after it is on
// the screen: the whole ticks of R (none of the answers lies within a millisecond of a tick edge).
TEST(ReflexTest, ToneTrialsReadAsBlockTrialsWhenTheDeviceHearsThemLate) {
    const double reactionsInTicks[] = {1.3, 2.02, 3.5, 3.75, 4.98, 6.5, 7.25, 9.9, 10.0 - 0.05};
    for (int holdTicks : {0, 1, 3}) {
        for (double ticks : reactionsInTicks) {
            SCOPED_TRACE(testing::Message() << "hold " << holdTicks << " ticks, answer after " << ticks << " ticks");
            ReflexSession session;
            session.sim.Speaker().SetHoldTicks(holdTicks);
            session.Play({.reaction = [ticks](int) { return PitDuration{static_cast<std::int64_t>(ticks * kPitPerTick)}; }});
            ASSERT_EQ(session.trials.size(), 20u);
            const auto tickOf = [](PitInstant t) { return (kTenInTheMorning.count + t.count) / kPitPerTick; };
            for (const Trial& trial : session.trials) {
                SCOPED_TRACE(trial.visual ? "block" : "tone");
                // The time shown is that of readings taken as the stimulus reached the user...
                EXPECT_TRUE(ScreenIs(trial.timeScreen, TrialTimeScreen(SecondsText(session.ClockReaction(trial)))));
                // ...and they lie the whole ticks of the answer apart.
                EXPECT_EQ(tickOf(trial.answerAt) - tickOf(trial.stimulusAt), static_cast<std::int64_t>(ticks));
            }
        }
    }
}

TEST(ReflexTest, ScreensCellByCell) {
    // The instructions, the start screen, "¿ PREPARADO ?" and the warning are looked at as the
    // user meets them; the time and the summary are checked against what the run measured.
    ReflexSession session;
    session.Play({.extras = {{Moment::Ready, 1}}, .warnings = {1}});
    ASSERT_FALSE(session.trials.empty());
    EXPECT_TRUE(ScreenIs(session.trials[0].timeScreen, TrialTimeScreen(SecondsText(session.ClockReaction(session.trials[0])))));
    EXPECT_TRUE(ScreenIs(session.sim.Presented(), SummaryOf(session.results)));

    ReflexSession cancelled;
    cancelled.Play({.extras = {{Moment::Ready, 1}, {Moment::Warning, 1}, {Moment::Warning, 2}, {Moment::Warning, 3}},
                    .warnings = {1, 1, 1},
                    .cancelled = true});
    EXPECT_EQ(PrematureCountedAt(cancelled), (std::vector<int>{1, 1, 1, 1}));
}

struct PrematureCase {
    const char* name;
    std::vector<ExtraPress> extras{};
    std::vector<int> warnedAtTrial;
    int summaryWaits;  // 0: a pending key ends the summary at once
};

void PrintTo(const PrematureCase& c, std::ostream* os) { *os << c.name; }

class ReflexPrematureTest : public ::testing::TestWithParam<PrematureCase> {};

TEST_P(ReflexPrematureTest, CountsOnlyKeysWaitingAtTheStartOfATrial) {
    const PrematureCase& c = GetParam();
    ReflexSession session;
    session.Play({.extras = c.extras, .warnings = c.warnedAtTrial, .keyWaitsAtTheEnd = c.summaryWaits == 0});
    EXPECT_EQ(PrematureCountedAt(session), c.warnedAtTrial);
    // Warnings use up no trial: the run still measures 20 times and stores their averages.
    EXPECT_EQ(session.trials.size(), 20u);
    // The instructions, the start screen, the 20 stimuli and the summary unless a key ended it.
    EXPECT_EQ(session.user.KeyRequests(), 2 + kTrialsPerRun + c.summaryWaits);
    EXPECT_TRUE(ScreenIs(session.sim.Presented(), SummaryOf(session.results)));
    const auto [visual, auditory] = ClockAverages(session);
    EXPECT_EQ(session.results.visualAverage, visual);
    EXPECT_EQ(session.results.auditoryAverage, auditory);
    EXPECT_EQ(session.sim.PendingScriptedKeys(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReflexPrematureTest,
    ::testing::Values(
        PrematureCase{"DuringTheReadyPause", {{Moment::Ready, 1}}, {1}, 1},
        PrematureCase{"DuringATimeDisplay", {{Moment::TimeDisplay, 7}}, {8}, 1},
        PrematureCase{"DuringAWarningPause", {{Moment::TimeDisplay, 2}, {Moment::Warning, 1}}, {3, 3}, 1},
        PrematureCase{"ThreeInOneRunAreTolerated",
                      {{Moment::Ready, 1}, {Moment::TimeDisplay, 9}, {Moment::Warning, 2}},
                      {1, 10, 10},
                      1},
        PrematureCase{"DuringThePauseBeforeAStimulus", {{Moment::Pause, 3, 2}}, {}, 1},
        PrematureCase{"SecondKeyOfADoublePress", {{Moment::Stimulus, 4}}, {5}, 1},
        PrematureCase{"SecondKeyOfADoublePressAtTheLastTrial", {{Moment::Stimulus, 20}}, {}, 1},
        PrematureCase{"DuringTheLastTimeDisplay", {{Moment::TimeDisplay, 20, 3}}, {}, 1},
        PrematureCase{"DuringTheClosingSignal", {{Moment::ClosingSignal, 2}}, {}, 0}),
    [](const ::testing::TestParamInfo<PrematureCase>& param) { return std::string(param.param.name); });

TEST(ReflexTest, FourthPrematurePressCancelsAndAPendingKeyEndsTheCancelScreen) {
    ReflexSession session;
    const RunResults before{.hearingLimitHz = 12000, .hearingRating = "ALTO", .visualAverage = 0.4f,
                            .auditoryAverage = 0.35f};
    session.results = before;
    // Three warnings are shown; the fourth premature key gives way to the cancel screen at once,
    // and the fifth, still typed, ends it without a wait.
    session.Play({.extras = {{Moment::Ready, 1}, {Moment::TimeDisplay, 2}, {Moment::Warning, 2}, {Moment::Warning, 3, 2}},
                  .warnings = {1, 3, 3},
                  .cancelled = true,
                  .keyWaitsAtTheEnd = true});
    EXPECT_EQ(PrematureCountedAt(session), (std::vector<int>{1, 3, 3, 3}));
    // The instructions, the start screen and the two stimuli answered: the cancel screen never waited.
    EXPECT_EQ(session.user.KeyRequests(), 4);
    EXPECT_TRUE(ScreenIs(session.sim.Presented(), CancelScreen()));
    EXPECT_EQ(session.sim.PendingScriptedKeys(), 0u);

    // The fourth sweep, then the cancel signal: five tones of 500 Hz back to back.
    const auto& tones = session.sim.Tones();
    ASSERT_GE(tones.size(), 4 * 21 + 5u);
    for (std::size_t i = tones.size() - 5; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i].divisor, PitchDivisor(Hertz(500)));
        EXPECT_EQ(tones[i].end - tones[i].start, PitDuration::ToneGrains(3));
        EXPECT_EQ(tones[i].start, tones[i - 1].end);
    }
    EXPECT_EQ(tones[tones.size() - 6].divisor, PitchDivisor(Hertz(100)));

    EXPECT_EQ(session.results.hearingLimitHz, before.hearingLimitHz);
    EXPECT_EQ(session.results.hearingRating, before.hearingRating);
    EXPECT_EQ(session.results.visualAverage, before.visualAverage);
    EXPECT_EQ(session.results.auditoryAverage, before.auditoryAverage);
}

TEST(ReflexTest, WarningSweepFallsFrom500To100HertzInHalfTicks) {
    ReflexSession session;
    session.Play({.extras = {{Moment::Ready, 1}}, .warnings = {1}});
    const auto& tones = session.sim.Tones();
    ASSERT_GE(tones.size(), 21u);
    for (std::size_t i = 0; i < 21; ++i) {
        EXPECT_EQ(tones[i].divisor, PitchDivisor(Hertz(static_cast<float>(500 - 20 * i))));
        EXPECT_EQ(tones[i].end - tones[i].start, PitDuration::ToneGrains(16));
        if (i > 0) {
            EXPECT_EQ(tones[i].start, tones[i - 1].end);
        }
    }
}

TEST(ReflexTest, PrematureCountStartsAgainWithTheNextRun) {
    // Three premature keys in each run: a fourth in the same run would cancel it.
    const RunPlan threeWarnings{.extras = {{Moment::Ready, 1}, {Moment::Warning, 1}, {Moment::Warning, 2}},
                                .warnings = {1, 1, 1}};
    ReflexSession session;
    session.Play(threeWarnings);
    session.Play(threeWarnings);
    EXPECT_EQ(PrematureCountedAt(session), (std::vector<int>{1, 1, 1, 21, 21, 21}));
    // Both runs end in an answered summary, neither in the cancel screen.
    EXPECT_EQ(session.user.KeyRequests(), 2 * (2 + kTrialsPerRun + 1));
    EXPECT_TRUE(ScreenIs(session.sim.Presented(), SummaryOf(session.results)));
}

TEST(ReflexTest, KindWithoutTrialsAveragesZero) {
    EXPECT_EQ(MeanSeconds(0, 0), 0.0f);
    EXPECT_EQ(MeanSeconds(6, 20), 0.3f);

    struct Case {
        ReflexTally tally;
        float visual;
        float auditory;
        const char* visualShown;
        const char* auditoryShown;
    };
    for (const Case& c : {Case{{.visualCount = 20, .visualTimeSum = 7}, 0.35f, 0, " 0.3500", " 0.0000"},
                          Case{{.auditoryCount = 20, .auditoryTimeSum = 5}, 0, 0.25f, " 0.0000", " 0.2500"}}) {
        SimPlatform sim;
        Console console(sim, sim.Speaker());
        ScriptedUser user(sim);
        user.Sees(ReflexSummaryScreen(c.auditoryShown, c.visualShown), "summary").Press(" ");
        RunResults results;
        results.visualAverage = 9;
        results.auditoryAverage = 9;
        console.SetColor(PcColor::Magenta, PcColor::Black);  // as the last time display leaves it
        ShowReflexSummary(console, results, c.tally);
        EXPECT_TRUE(user.FinishedTheScript());
        EXPECT_EQ(results.visualAverage, c.visual);
        EXPECT_EQ(results.auditoryAverage, c.auditory);
    }
}

TEST(ReflexTest, TrialAcrossMidnightMeasuresWhatItTook) {
    // Find when the first stimulus comes, then start the day so that midnight falls 0.15 s after
    // it. Whole ticks keep the clock's phase, so the run up to that stimulus is the same.
    ReflexSession probe;
    probe.Play({});
    const PitInstant firstStimulus = probe.trials.at(0).stimulusAt;
    const PitDuration untilMidnight{kPitPerDay - kTenInTheMorning.count - firstStimulus.count -
                                    PitDuration::FromSeconds(0.15).count};
    ReflexSession session(kTenInTheMorning + PitDuration::Ticks(untilMidnight.count / kPitPerTick));
    session.Play({});

    const Trial& first = session.trials.at(0);
    ASSERT_EQ(first.stimulusAt, firstStimulus);
    const TickClock clock(session.sim.SimPlatform::SinceMidnightAtZero());
    ASSERT_LT(clock.TimerSeconds(first.answerAt), clock.TimerSeconds(first.stimulusAt));

    const float shown = std::stof(first.timeScreen.RowText(10).substr(29, 7));
    EXPECT_NEAR(shown, 0.3, kMeasureTolerance);
    // The other visual times are ordinary ones of 0.3 s too, so the average stays near 0.3 s.
    EXPECT_NEAR(session.results.visualAverage, 0.3, kMeasureTolerance);
    EXPECT_NEAR(session.results.auditoryAverage, 0.3, kMeasureTolerance);
}

TEST(ReflexTest, TimeOfAHundredSecondsOrMoreShowsInOverflowForm) {
    ReflexSession session;
    session.Play({.reaction = [](int trial) { return PitDuration::FromSeconds(trial == 1 ? 100.1 : 0.3); }});
    const Trial& first = session.trials.at(0);
    const float measured = session.ClockReaction(first);
    ASSERT_GE(measured, 100.0f);
    // "%", the free form without its leading blank, then " segundos" after it.
    const std::string number = "%" + FreeNumberText(measured).substr(1);
    EXPECT_GT(number.size(), 7u);
    EXPECT_TRUE(ScreenIs(first.timeScreen, TrialTimeScreen(number)));
    EXPECT_EQ(first.timeScreen.RowText(10).substr(29, 5), "%100.");
}

}  // namespace
}  // namespace zelvoria
