// The reflex test on the simulated platform: a player answers every prompt and stimulus and
// presses extra keys at chosen moments; the tests check what it saw and what the run stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/number_format.hpp"
#include "console/sim_platform.hpp"
#include "console/tick_clock.hpp"
#include "screen_expectations.hpp"
#include "tests/reflex_summary.hpp"
#include "tests/reflex_tally.hpp"
#include "tests/reflex_test.hpp"

namespace zelvoria {
namespace {

using qa::CellsAre;
using qa::RowIs;
using qa::RowIsBlank;

constexpr PitDuration kTenInTheMorning = PitDuration::FromSeconds(36000);
constexpr std::uint8_t kBlockGlyph = 219;
// One tick of the clock, and a little for the 32-bit precision of readings near a day.
const double kMeasureTolerance = PitDuration::Ticks(1).Seconds() + 0.01;

enum class Moment {
    Instructions,
    Start,
    Ready,
    Pause,  // before a stimulus
    Stimulus,
    TimeDisplay,
    Warning,
    ClosingSignal,  // each click of it
    Summary,
    Cancel,
    Busy,  // a tone blocks while the screen is blank: the warning sweep or the cancel signal
};

struct Trial {
    bool visual = false;
    int row = 0;
    int column = 0;
    int pauseSeconds = 0;
    PitInstant stimulusAt;
    PitInstant answerAt;
    Screen stimulusScreen;
    std::string timeRow;  // row 10 of the time display
};

// An extra key at the n-th occurrence (from 1) of a moment: for Stimulus and Pause, n is the trial.
struct ExtraPress {
    Moment moment;
    int occurrence;
    int keys = 1;
};

// The platform, logging in order every clock reading (with whether the block was on the terminal
// then), every tone and every wait.
class WatchedSim : public SimPlatform {
public:
    using SimPlatform::SimPlatform;

    struct Event {
        enum Kind { ClockRead, ToneQueued, WaitBegins } kind;
        PitInstant at;
        bool blockPresented = false;
        std::int32_t divisor = 0;
    };

    PitInstant Now() override {
        log.push_back({Event::ClockRead, SimPlatform::Now(), HoldsBlock(Presented())});
        return SimPlatform::Now();
    }
    // Logs each tone, then hands it to the simulated speaker.
    class LoggingSpeaker final : public ToneSink {
    public:
        explicit LoggingSpeaker(WatchedSim& sim) : sim_(sim) {}
        void ToneScheduled(const ScheduledTone& tone) override {
            sim_.log.push_back({Event::ToneQueued, tone.start, false, tone.divisor});
            sim_.Speaker().ToneScheduled(tone);
        }
        std::optional<PitInstant> HeardAt(const ScheduledTone& tone) override {
            return sim_.Speaker().HeardAt(tone);
        }

    private:
        WatchedSim& sim_;
    };

    static bool HoldsBlock(const Screen& screen) {
        for (int row = 1; row <= Screen::kRows; ++row) {
            for (int column = 1; column <= Screen::kColumns; ++column) {
                if (screen.At(row, column).code == kBlockGlyph) return true;
            }
        }
        return false;
    }

    std::vector<Event> log;
    LoggingSpeaker speaker{*this};
};

std::string Spaces(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

bool RowHas(const Screen& screen, int row, std::string_view text) {
    return screen.RowText(row).find(text) != std::string::npos;
}

// One reflex run, played by a user who answers every stimulus after `reaction` and every prompt
// at once, and who presses the extra keys asked for.
class ReflexSession {
public:
    explicit ReflexSession(PitDuration sinceMidnightAtZero = kTenInTheMorning)
        : sim(sinceMidnightAtZero), console(sim, sim.speaker), sinceMidnightAtZero_(sinceMidnightAtZero) {
        sim.OnWait([this](SimPlatform& s) { Observe(s); });
    }

    void Run() {
        // As the menu leaves it.
        console.SetColor(PcColor::Yellow, PcColor::Black);
        ReflexTest(console, results);
    }

    int Count(Moment moment) const {
        const auto found = seen.find(moment);
        return found == seen.end() ? 0 : found->second;
    }
    // The reaction the clock readings at the stimulus and at the answer give.
    float ClockReaction(const Trial& trial) const {
        const TickClock clock(sinceMidnightAtZero_);
        return clock.TimerSeconds(trial.answerAt) - clock.TimerSeconds(trial.stimulusAt);
    }

    WatchedSim sim;
    Console console;
    RunResults results;

    std::vector<ExtraPress> extras;
    std::function<PitDuration(int trial)> reaction = [](int) { return PitDuration::FromSeconds(0.3); };

    std::vector<Trial> trials;
    std::vector<int> warnedAtTrial;  // the trial each presented warning belongs to
    std::map<Moment, int> seen;      // waits seen at each moment
    std::map<Moment, Screen> firstScreens;

private:
    Moment Classify(const SimPlatform& s, PitInstant now, bool newStimulusTone) const {
        const Screen& screen = s.Presented();
        if (RowHas(screen, 24, "Pulse para continuar...")) return Moment::Instructions;
        if (RowHas(screen, 5, "Pulse cualquier tecla para comenzar")) return Moment::Start;
        if (RowHas(screen, 10, "¿ PREPARADO ?")) return Moment::Ready;
        if (RowHas(screen, 15, "Pulse una tecla para volver")) return Moment::Summary;
        if (RowHas(screen, 12, "Pulse para volver al menú")) return Moment::Cancel;
        if (RowHas(screen, 10, "No haga trampa")) return Moment::Warning;
        if (RowHas(screen, 10, "segundos")) return Moment::TimeDisplay;
        if (WatchedSim::HoldsBlock(screen) || newStimulusTone) return Moment::Stimulus;
        const bool toneSounding = !s.Tones().empty() && s.Tones().back().end > now;
        if (!toneSounding) return Moment::Pause;
        return s.Tones().back().divisor == PitchDivisor(700) ? Moment::ClosingSignal : Moment::Busy;
    }

    int ExtraKeys(Moment moment, int occurrence) const {
        int keys = 0;
        for (const ExtraPress& extra : extras) {
            if (extra.moment == moment && extra.occurrence == occurrence) keys += extra.keys;
        }
        return keys;
    }

    void Observe(SimPlatform& s) {
        sim.log.push_back({WatchedSim::Event::WaitBegins, sim.SimPlatform::Now()});
        const PitInstant now = sim.SimPlatform::Now();
        bool newStimulusTone = false;
        for (; tonesSeen_ < s.Tones().size(); ++tonesSeen_) {
            newStimulusTone = newStimulusTone || s.Tones()[tonesSeen_].divisor == PitchDivisor(1000);
        }
        const Moment moment = Classify(s, now, newStimulusTone);
        const int occurrence = ++seen[moment];
        firstScreens.try_emplace(moment, s.Presented());
        const int extraKeys = ExtraKeys(moment, occurrence);
        PitInstant extraAt = now + PitDuration::FromSeconds(0.1);

        switch (moment) {
        case Moment::Instructions:
        case Moment::Start:
        case Moment::Summary:
        case Moment::Cancel:
            s.Press(OrdinaryKey(' '));
            break;
        case Moment::Pause:
            pauseBegan_ = now;
            extraAt = now + PitDuration::FromSeconds(0.5);
            break;
        case Moment::Stimulus: {
            Trial trial;
            trial.visual = WatchedSim::HoldsBlock(s.Presented());
            for (int row = 1; row <= Screen::kRows && trial.row == 0; ++row) {
                for (int column = 1; column <= Screen::kColumns; ++column) {
                    if (s.Presented().At(row, column).code == kBlockGlyph) {
                        trial.row = row;
                        trial.column = column;
                        break;
                    }
                }
            }
            // A pause of n seconds waits for 18n tick changes.
            trial.pauseSeconds = static_cast<int>(std::lround((now - pauseBegan_).InTicks() / 18));
            // A block counts from when it is on the screen, a tone from when it is heard.
            trial.stimulusAt = trial.visual ? now : s.Speaker().HeardAt(s.Tones().back()).value_or(now);
            trial.answerAt = trial.stimulusAt + reaction(occurrence);
            trial.stimulusScreen = s.Presented();
            trials.push_back(trial);
            s.PressAt(trial.answerAt, OrdinaryKey('a'));
            extraAt = trial.answerAt + PitDuration::Ticks(1);
            break;
        }
        case Moment::TimeDisplay:
            trials.back().timeRow = s.Presented().RowText(10);
            break;
        case Moment::Warning:
            warnedAtTrial.push_back(Count(Moment::TimeDisplay) + 1);
            break;
        case Moment::ClosingSignal:
            extraAt = now;
            break;
        case Moment::Ready:
        case Moment::Busy:
            break;
        }
        // An extended key, to show that such keys count like any other.
        for (int key = 0; key < extraKeys; ++key) s.PressAt(extraAt, ExtendedKey(0x3B));
    }

    PitDuration sinceMidnightAtZero_;
    std::size_t tonesSeen_ = 0;
    PitInstant pauseBegan_{};
};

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
    clean.Run();
    const std::vector<Stimulus> stimuli = StimuliOf(clean);
    ASSERT_EQ(stimuli.size(), 20u);
    EXPECT_EQ(stimuli[0], (Stimulus{true, 11, 9, 2}));
    EXPECT_EQ(stimuli[1], (Stimulus{true, 10, 66, 2}));
    EXPECT_EQ(stimuli[2], (Stimulus{false, 0, 0, 1}));
    EXPECT_EQ(stimuli[3], (Stimulus{false, 0, 0, 2}));
    EXPECT_EQ(std::count_if(stimuli.begin(), stimuli.end(), [](const Stimulus& s) { return s.visual; }), 8);

    for (const Trial& trial : clean.trials) {
        EXPECT_TRUE(trial.pauseSeconds == 1 || trial.pauseSeconds == 2);
        if (!trial.visual) continue;
        // The block alone on the screen: seven full blocks in white on black.
        const Screen& screen = trial.stimulusScreen;
        EXPECT_TRUE(RowIs(screen, trial.row, {{Spaces(trial.column - 1), PcColor::White, PcColor::Black}, {"███████", PcColor::White, PcColor::Black}}));
        for (int row = 1; row <= Screen::kRows; ++row) {
            if (row != trial.row) {
                EXPECT_TRUE(RowIsBlank(screen, row));
            }
        }
    }

    ReflexSession warned;
    warned.extras = {{Moment::Ready, 1}, {Moment::TimeDisplay, 5}, {Moment::Warning, 2}};
    warned.Run();
    EXPECT_EQ(warned.warnedAtTrial, (std::vector<int>{1, 6, 6}));
    EXPECT_EQ(StimuliOf(warned), stimuli);
}

TEST(ReflexTest, StimulusIsPresentedBeforeTheFirstClockReading) {
    ReflexSession session;
    session.Run();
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
            EXPECT_EQ(tone->divisor, PitchDivisor(1000));
            EXPECT_EQ(tone->at, reading.at);
        }
        ++trial;
    }
    EXPECT_EQ(trial, 20u);
}

TEST(ReflexTest, EachTimeIsMeasuredFromTheStimulusToTheKeyAndTheAveragesAreStored) {
    ReflexSession session;
    session.reaction = [](int trial) { return PitDuration::FromSeconds(0.15 + 0.037 * trial); };
    session.results = {.hearingLimitHz = 5000, .hearingRating = "BAJO"};
    session.Run();
    ASSERT_EQ(session.trials.size(), 20u);
    for (const Trial& trial : session.trials) {
        EXPECT_EQ(trial.timeRow, Spaces(29) + PictureNumberText(Picture::Seconds, session.ClockReaction(trial)) + " segundos" + Spaces(35));
    }
    const auto [visual, auditory] = ClockAverages(session);
    EXPECT_EQ(session.results.visualAverage, visual);
    EXPECT_EQ(session.results.auditoryAverage, auditory);
    EXPECT_EQ(session.results.hearingLimitHz, 5000);
    EXPECT_EQ(session.results.hearingRating, "BAJO");

    // The summary shows the values stored.
    const Screen& summary = session.sim.Presented();
    EXPECT_TRUE(CellsAre(summary, 10, 46, {{PictureNumberText(Picture::Seconds, session.results.auditoryAverage), PcColor::Yellow, PcColor::Black}}));
    EXPECT_TRUE(CellsAre(summary, 12, 46, {{PictureNumberText(Picture::Seconds, session.results.visualAverage), PcColor::Yellow, PcColor::Black}}));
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
            session.reaction = [ticks](int) { return PitDuration{static_cast<std::int64_t>(ticks * kPitPerTick)}; };
            session.Run();
            ASSERT_EQ(session.trials.size(), 20u);
            const auto tickOf = [](PitInstant t) { return (kTenInTheMorning.count + t.count) / kPitPerTick; };
            for (const Trial& trial : session.trials) {
                SCOPED_TRACE(trial.visual ? "block" : "tone");
                // The time shown is that of readings taken as the stimulus reached the user...
                EXPECT_EQ(trial.timeRow, Spaces(29) + PictureNumberText(Picture::Seconds, session.ClockReaction(trial)) + " segundos" + Spaces(35));
                // ...and they lie the whole ticks of the answer apart.
                EXPECT_EQ(tickOf(trial.answerAt) - tickOf(trial.stimulusAt), static_cast<std::int64_t>(ticks));
            }
        }
    }
}

void ExpectInstructions(const Screen& s) {
    for (int row : {1, 2, 5, 8, 10, 23, 25}) EXPECT_TRUE(RowIsBlank(s, row)) << row;
    EXPECT_TRUE(RowIs(s, 3, {{"                           TEST DE REFLEJOS", PcColor::Yellow, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 4, {{"                           ================", PcColor::Yellow, PcColor::Black}}));
    const std::map<int, std::string_view> body = {
        {6, "         El propósito de este test es evaluar el tiempo medio de"},
        {7, "      respuesta a estímulos de tipo visual y auditivo."},
        {9, "                 El test se compone de dos partes:"},
        {11, "         En la primera, aparecerá de modo aleatorio en la pantalla"},
        {12, "      un caracter gráfico. Cuando lo vea aparecer, debera pulsar "},
        {13, "      con la mayor rapidez posible cualquier tecla. Una vez haya"},
        {14, "      pulsado la tecla, el carater desaparecerá, repitiéndose el"},
        {15, "      proceso un determinado número de veces."},
        {16, "         La segunda parte es similar a la primera, pero se susti-"},
        {17, "      tuye el caracter por un sonido generado por el altavoz. Es"},
        {18, "      decir, cuando escuche el sonido, deberá pulsar la tecla con"},
        {19, "      la mayor rapidez."},
        {20, "         Con el fin de simular las condiciones reales, los dos"},
        {21, "      tipos de estímulo (visual y auditivo) surgirán indistinta-"},
        {22, "      mente sin ningún orden. Deberá estar, pues, atento a los dos."},
        {24, "                  Pulse para continuar..."},
    };
    for (const auto& [row, text] : body) EXPECT_TRUE(RowIs(s, row, {{text, PcColor::Magenta, PcColor::Black}}));
    EXPECT_EQ(s.CursorRow(), 24);
    EXPECT_EQ(s.CursorColumn(), 42);
}

void ExpectSummary(const Screen& s, const RunResults& results) {
    for (int row : {1, 2, 3, 7, 8, 9, 11, 13, 14}) EXPECT_TRUE(RowIsBlank(s, row)) << row;
    for (int row = 16; row <= 25; ++row) EXPECT_TRUE(RowIsBlank(s, row)) << row;
    EXPECT_TRUE(RowIs(s, 4, {{"                       ╔══════════════════╗", PcColor::Magenta, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 5, {{"                       ║", PcColor::Magenta, PcColor::Black}, {" TEST DE REFLEJOS", PcColor::Yellow, PcColor::Black}, {" ║", PcColor::Magenta, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 6, {{"                       ╚══════════════════╝", PcColor::Magenta, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 10, {{"Promedio de respuesta a estímulos auditivos: ", PcColor::Magenta, PcColor::Black},
                              {PictureNumberText(Picture::Seconds, results.auditoryAverage), PcColor::Yellow, PcColor::Black},
                              {" segundos", PcColor::Yellow, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 12, {{"Promedio de respuesta a estímulos visuales : ", PcColor::Magenta, PcColor::Black},
                              {PictureNumberText(Picture::Seconds, results.visualAverage), PcColor::Yellow, PcColor::Black},
                              {" segundos", PcColor::Yellow, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 15, {{"      Pulse una tecla para volver al menú de opciones...", PcColor::White, PcColor::Black}}));
    EXPECT_EQ(s.CursorRow(), 15);
    EXPECT_EQ(s.CursorColumn(), 57);
}

void ExpectCancelScreen(const Screen& s) {
    for (int row : {1, 2, 3, 4, 9, 11}) EXPECT_TRUE(RowIsBlank(s, row)) << row;
    for (int row = 13; row <= 25; ++row) EXPECT_TRUE(RowIsBlank(s, row)) << row;
    EXPECT_TRUE(RowIs(s, 5, {{"   Ha pulsado demasiadas veces la tecla antes de tiempo.", PcColor::White, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 6, {{"Los resultados del test serán incorrectos. Procure no pulsar", PcColor::White, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 7, {{"la tecla hasta que escuche el sonido o vea el caracter en la", PcColor::White, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 8, {{"pantalla.", PcColor::White, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 10, {{"   Test anulado.", PcColor::White, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 12, {{"        Pulse para volver al menú...", PcColor::White, PcColor::Black}}));
}

// Every row but `row` is blank.
void ExpectOnlyRow(const Screen& s, int row) {
    for (int other = 1; other <= Screen::kRows; ++other) {
        if (other != row) {
            EXPECT_TRUE(RowIsBlank(s, other)) << other;
        }
    }
}

TEST(ReflexTest, ScreensCellByCell) {
    ReflexSession session;
    session.extras = {{Moment::Ready, 1}};
    session.Run();
    const auto& screens = session.firstScreens;

    ExpectInstructions(screens.at(Moment::Instructions));

    const Screen& start = screens.at(Moment::Start);
    ExpectOnlyRow(start, 5);
    EXPECT_TRUE(RowIs(start, 5, {{"         Pulse cualquier tecla para comenzar el test...", PcColor::White, PcColor::Black}}));

    const Screen& ready = screens.at(Moment::Ready);
    ExpectOnlyRow(ready, 10);
    EXPECT_TRUE(RowIs(ready, 10, {{Spaces(29), PcColor::White, PcColor::Black}, {"¿ PREPARADO ?", PcColor::White, PcColor::Black}}));

    const Screen& time = screens.at(Moment::TimeDisplay);
    ExpectOnlyRow(time, 10);
    EXPECT_TRUE(RowIs(time, 10, {{Spaces(29), PcColor::White, PcColor::Black},
                                 {PictureNumberText(Picture::Seconds, session.ClockReaction(session.trials[0])), PcColor::Magenta, PcColor::Black},
                                 {" segundos", PcColor::Magenta, PcColor::Black}}));

    const Screen& warning = screens.at(Moment::Warning);
    ExpectOnlyRow(warning, 10);
    EXPECT_TRUE(RowIs(warning, 10, {{Spaces(9), PcColor::White, PcColor::Black},
                                    {" No haga trampa...  Ha pulsado la tecla antes de tiempo.", PcColor::White, PcColor::Black}}));

    ExpectSummary(screens.at(Moment::Summary), session.results);

    ReflexSession cancelled;
    cancelled.extras = {{Moment::Ready, 1}, {Moment::Warning, 1}, {Moment::Warning, 2}, {Moment::Warning, 3}};
    cancelled.Run();
    ExpectCancelScreen(cancelled.firstScreens.at(Moment::Cancel));
}

struct PrematureCase {
    const char* name;
    std::vector<ExtraPress> extras;
    std::vector<int> warnedAtTrial;
    int summaryWaits;  // 0: a pending key ends the summary at once
};

void PrintTo(const PrematureCase& c, std::ostream* os) { *os << c.name; }

class ReflexPrematureTest : public ::testing::TestWithParam<PrematureCase> {};

TEST_P(ReflexPrematureTest, CountsOnlyKeysWaitingAtTheStartOfATrial) {
    const PrematureCase& c = GetParam();
    ReflexSession session;
    session.extras = c.extras;
    session.Run();
    EXPECT_EQ(session.warnedAtTrial, c.warnedAtTrial);
    // Warnings use up no trial: the run still measures 20 times and stores their averages.
    EXPECT_EQ(session.Count(Moment::TimeDisplay), 20);
    EXPECT_EQ(session.Count(Moment::Summary), c.summaryWaits);
    ExpectSummary(session.sim.Presented(), session.results);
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
    session.extras = {{Moment::Ready, 1}, {Moment::TimeDisplay, 2}, {Moment::Warning, 2}, {Moment::Warning, 3, 2}};
    session.Run();

    // Three warnings are shown; the fourth gives way to the cancel screen at once.
    EXPECT_EQ(session.warnedAtTrial, (std::vector<int>{1, 3, 3}));
    EXPECT_EQ(session.Count(Moment::Cancel), 0);
    ExpectCancelScreen(session.sim.Presented());
    EXPECT_EQ(session.sim.PendingScriptedKeys(), 0u);

    // The fourth sweep, then the cancel signal: five tones of 500 Hz back to back.
    const auto& tones = session.sim.Tones();
    ASSERT_GE(tones.size(), 4 * 21 + 5u);
    for (std::size_t i = tones.size() - 5; i < tones.size(); ++i) {
        EXPECT_EQ(tones[i].divisor, PitchDivisor(500));
        EXPECT_EQ(tones[i].end - tones[i].start, PitDuration::ToneGrains(3));
        EXPECT_EQ(tones[i].start, tones[i - 1].end);
    }
    EXPECT_EQ(tones[tones.size() - 6].divisor, PitchDivisor(100));

    EXPECT_EQ(session.results.hearingLimitHz, before.hearingLimitHz);
    EXPECT_EQ(session.results.hearingRating, before.hearingRating);
    EXPECT_EQ(session.results.visualAverage, before.visualAverage);
    EXPECT_EQ(session.results.auditoryAverage, before.auditoryAverage);
}

TEST(ReflexTest, WarningSweepFallsFrom500To100HertzInHalfTicks) {
    ReflexSession session;
    session.extras = {{Moment::Ready, 1}};
    session.Run();
    const auto& tones = session.sim.Tones();
    ASSERT_GE(tones.size(), 21u);
    for (std::size_t i = 0; i < 21; ++i) {
        EXPECT_EQ(tones[i].divisor, PitchDivisor(static_cast<float>(500 - 20 * i)));
        EXPECT_EQ(tones[i].end - tones[i].start, PitDuration::ToneGrains(16));
        if (i > 0) {
            EXPECT_EQ(tones[i].start, tones[i - 1].end);
        }
    }
}

TEST(ReflexTest, PrematureCountStartsAgainWithTheNextRun) {
    ReflexSession session;
    session.extras = {{Moment::Ready, 1}, {Moment::Warning, 1}, {Moment::Warning, 2},
                      {Moment::Ready, 2}, {Moment::Warning, 4}, {Moment::Warning, 5}};
    session.Run();
    session.Run();
    EXPECT_EQ(session.warnedAtTrial, (std::vector<int>{1, 1, 1, 21, 21, 21}));
    EXPECT_EQ(session.Count(Moment::Summary), 2);
    EXPECT_EQ(session.Count(Moment::Cancel), 0);
}

TEST(ReflexTest, KindWithoutTrialsAveragesZero) {
    EXPECT_EQ(MeanSeconds(0, 0), 0.0f);
    EXPECT_EQ(MeanSeconds(6, 20), 0.3f);

    struct Case {
        ReflexTally tally;
        float visual;
        float auditory;
    };
    for (const Case& c : {Case{{.visualCount = 20, .visualTimeSum = 7}, 0.35f, 0},
                          Case{{.auditoryCount = 20, .auditoryTimeSum = 5}, 0, 0.25f}}) {
        SimPlatform sim;
        Console console(sim, sim.Speaker());
        RunResults results;
        results.visualAverage = 9;
        results.auditoryAverage = 9;
        console.SetColor(PcColor::Magenta, PcColor::Black);  // as the last time display leaves it
        sim.OnWait([](SimPlatform& s) {
            if (s.Presented().RowText(15).find("Pulse una tecla") != std::string::npos) s.Press(OrdinaryKey(' '));
        });
        ShowReflexSummary(console, results, c.tally);
        EXPECT_EQ(results.visualAverage, c.visual);
        EXPECT_EQ(results.auditoryAverage, c.auditory);
        ExpectSummary(console.GetScreen(), results);
        EXPECT_TRUE(CellsAre(console.GetScreen(), c.visual == 0 ? 12 : 10, 46, {{" 0.0000", PcColor::Yellow, PcColor::Black}}));
    }
}

TEST(ReflexTest, TrialAcrossMidnightMeasuresWhatItTook) {
    // Find when the first stimulus comes, then start the day so that midnight falls 0.15 s after
    // it. Whole ticks keep the clock's phase, so the run up to that stimulus is the same.
    ReflexSession probe;
    probe.Run();
    const PitInstant firstStimulus = probe.trials.at(0).stimulusAt;
    const PitDuration untilMidnight{kPitPerDay - kTenInTheMorning.count - firstStimulus.count -
                                    PitDuration::FromSeconds(0.15).count};
    ReflexSession session(kTenInTheMorning + PitDuration::Ticks(untilMidnight.count / kPitPerTick));
    session.Run();

    const Trial& first = session.trials.at(0);
    ASSERT_EQ(first.stimulusAt, firstStimulus);
    const TickClock clock(session.sim.SimPlatform::SinceMidnightAtZero());
    ASSERT_LT(clock.TimerSeconds(first.answerAt), clock.TimerSeconds(first.stimulusAt));

    const float shown = std::stof(first.timeRow.substr(29, 7));
    EXPECT_NEAR(shown, 0.3, kMeasureTolerance);
    // The other visual times are ordinary ones of 0.3 s too, so the average stays near 0.3 s.
    EXPECT_NEAR(session.results.visualAverage, 0.3, kMeasureTolerance);
    EXPECT_NEAR(session.results.auditoryAverage, 0.3, kMeasureTolerance);
}

TEST(ReflexTest, TimeOfAHundredSecondsOrMoreShowsInOverflowForm) {
    ReflexSession session;
    session.reaction = [](int trial) { return PitDuration::FromSeconds(trial == 1 ? 100.1 : 0.3); };
    session.Run();
    const Trial& first = session.trials.at(0);
    const float measured = session.ClockReaction(first);
    ASSERT_GE(measured, 100.0f);
    // "%", the free form without its leading blank, then " segundos" after it.
    const std::string number = "%" + FreeNumberText(measured).substr(1);
    EXPECT_GT(number.size(), 7u);
    EXPECT_EQ(first.timeRow, Spaces(29) + number + " segundos" + Spaces(42 - static_cast<int>(number.size())));
    EXPECT_EQ(first.timeRow.substr(29, 5), "%100.");
}

}  // namespace
}  // namespace zelvoria
