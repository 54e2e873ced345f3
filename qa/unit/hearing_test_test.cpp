// The hearing test on the simulated platform: its screens, the sweep's pace against the tone
// queue, the step at which a key stops it, the rating and what it leaves in RunResults.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/sim_platform.hpp"
#include "screen_expectations.hpp"
#include "shell/run_results.hpp"
#include "tests/hearing_rating.hpp"
#include "tests/hearing_test.hpp"

namespace zelvoria {
namespace {

constexpr std::uint8_t kBarCode = 222;  // right half block

bool Contains(const Screen& screen, int row, std::string_view text) {
    return screen.RowText(row).find(text) != std::string::npos;
}

int BarGlyphs(const Screen& screen) {
    int glyphs = 0;
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) glyphs += screen.At(row, column).code == kBarCode;
    }
    return glyphs;
}

std::string Repeat(std::string_view text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// Blank on black before `column`, then `runs`, then blank to the end of the row.
::testing::AssertionResult RowIsAt(const Screen& screen, int row, int column, std::initializer_list<qa::Run> runs) {
    for (int c = 1; c < column; ++c) {
        if (screen.At(row, c).code != ' ' || screen.At(row, c).background != PcColor::Black) {
            return ::testing::AssertionFailure() << "row " << row << " column " << c << " should be blank\n  row: ["
                                                 << screen.RowText(row) << "]";
        }
    }
    if (auto cells = qa::CellsAre(screen, row, column, runs); !cells) return cells;
    for (const qa::Run& run : runs) column += static_cast<int>(Utf8ToCp437(run.text).size());
    for (; column <= Screen::kColumns; ++column) {
        if (screen.At(row, column).code != ' ') {
            return ::testing::AssertionFailure() << "row " << row << " column " << column
                                                 << " should be blank\n  row: [" << screen.RowText(row) << "]";
        }
    }
    return ::testing::AssertionSuccess();
}

// Plays the user from the OnWait hook: answers each prompt a moment after it is shown and, during
// the sweep, types the stopping keys. It keeps what it saw at each prompt.
struct User {
    PitDuration answerDelay = PitDuration::FromSeconds(0.5);
    // Typed while the Tone of this step waits for room in the queue, so that this step's key
    // test is the first to see them (0: never).
    int stopAtStep = 0;
    // Or typed this long after the key that starts the sweep.
    std::optional<PitDuration> stopAfterStart;
    std::vector<KeyText> stopKeys{OrdinaryKey(' ')};

    const RunResults* results = nullptr;
    Screen instructions, startPrompt, firstSweepWait, result;
    RunResults atInstructions, atStartPrompt, atFirstSweepWait;
    PitInstant sweepStart{};
    bool sawResultPrompt = false;
    int sweepWaits = 0;
    int sweepWaitsWithBarAhead = 0;  // the glyph of the step whose Tone waits is already shown

    void Attach(SimPlatform& sim, const RunResults& observed) {
        results = &observed;
        sim.OnWait([this](SimPlatform& s) { Answer(s); });
    }

    void Answer(SimPlatform& s) {
        const Screen& shown = s.Presented();
        if (Contains(shown, 22, "volver al menu")) {
            result = shown;
            sawResultPrompt = true;
            s.PressAt(s.Now() + answerDelay, OrdinaryKey('\r'));
        } else if (Contains(shown, 9, "comenzar el test")) {
            startPrompt = shown;
            atStartPrompt = *results;
            sweepStart = s.Now() + answerDelay;
            s.PressAt(sweepStart, OrdinaryKey('\r'));
            if (stopAfterStart) TypeStopKeys(s, sweepStart + *stopAfterStart);
        } else if (Contains(shown, 24, "continuar...")) {
            instructions = shown;
            atInstructions = *results;
            s.PressAt(s.Now() + answerDelay, OrdinaryKey('\r'));
        } else {
            if (sweepWaits++ == 0) {
                firstSweepWait = shown;
                atFirstSweepWait = *results;
            }
            const int queued = static_cast<int>(s.Tones().size());
            sweepWaitsWithBarAhead += BarGlyphs(shown) == queued + 1;
            if (queued == stopAtStep - 1) TypeStopKeys(s, s.Now());
        }
    }

    void TypeStopKeys(SimPlatform& s, PitInstant at) {
        for (const KeyText& key : stopKeys) s.PressAt(at, key);
    }
};

struct HearingRun {
    SimPlatform sim;
    Console console{sim, sim.Speaker()};
    RunResults results;

    void Run(User& user) {
        user.Attach(sim, results);
        HearingTest(console, results);
    }
};

// Rows 18, 20 and 22: the rating's shown word, the limit in the free numeric format, the prompt.
void ExpectResultLines(const Screen& screen, const std::string& limitDigits, std::string_view shownWord) {
    EXPECT_TRUE(RowIsAt(screen, 18, 8,
                        {{"     Su capacidad auditiva en sonidos agudos es ", PcColor::Magenta, PcColor::Black}, {shownWord, PcColor::Yellow, PcColor::Black}}));
    EXPECT_TRUE(RowIsAt(screen, 20, 8,
                        {{"     Su umbral de audición es de", PcColor::Magenta, PcColor::Black},
                         {" " + limitDigits + " ", PcColor::Yellow, PcColor::Black},
                         {" ciclos por segundo.", PcColor::Magenta, PcColor::Black}}));
    EXPECT_TRUE(RowIsAt(screen, 22, 13, {{"* Pulse una tecla para volver al menu de opciones. *", PcColor::White, PcColor::Black}}));
}

TEST(HearingTest, TheBandEdgesAreShownAndStoredWithTheirWords) {
    struct Case {
        float limitHz;
        int glyphs;
        std::string_view shown;
        std::string_view stored;
    };
    const Case cases[] = {
        {10000, 100, "MUY BAJA.", "MUY BAJO"}, {10100, 101, "BAJA.", "BAJO"},   {13900, 139, "BAJA.", "BAJO"},
        {14000, 140, "MEDIA.", "MEDIO"},       {16000, 160, "MEDIA.", "MEDIO"}, {16100, 161, "ALTA.", "ALTO"},
        {18000, 180, "ALTA.", "ALTO"},         {18100, 181, "MUY ALTA.", "MUY ALTO"},
        {24100, 240, "MUY ALTA.", "MUY ALTO"},  // no key at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limitHz);
        EXPECT_EQ(RateHearingLimit(c.limitHz).shown, c.shown);
        EXPECT_EQ(RateHearingLimit(c.limitHz).stored, c.stored);

        HearingRun run;
        User user;
        user.stopAtStep = c.limitHz > 24000 ? 0 : static_cast<int>(c.limitHz) / 100;
        run.Run(user);
        EXPECT_EQ(run.results.hearingLimitHz, c.limitHz);
        EXPECT_EQ(run.results.hearingRating, c.stored);
        ASSERT_TRUE(user.sawResultPrompt);
        EXPECT_EQ(BarGlyphs(user.result), c.glyphs);
        ExpectResultLines(user.result, std::to_string(static_cast<int>(c.limitHz)), c.shown);
    }
}

TEST(HearingTest, AKeyFoundAtTheFourteenThousandStepEndsTheSweepAfterItsShortTone) {
    HearingRun run;
    User user;
    user.stopAtStep = 140;
    run.Run(user);
    EXPECT_EQ(run.results.hearingLimitHz, 14000.0f);
    EXPECT_EQ(run.results.hearingRating, "MEDIO");
    const auto& tones = run.sim.Tones();
    ASSERT_EQ(tones.size(), 140u);
    EXPECT_EQ(tones.back().divisor, 1193182 / 14000);
    EXPECT_EQ(tones.back().end - tones.back().start, PitDuration::Ticks(2));
}

TEST(HearingTest, ASweepWithoutAKeyPlaysEveryStepAndFillsThreeRows) {
    HearingRun run;
    User user;
    run.Run(user);
    const Screen& screen = user.result;
    for (int row : {12, 13, 14}) EXPECT_TRUE(qa::RowIs(screen, row, {{Repeat("▐", 80), PcColor::LightGreen, PcColor::Black}}));
    for (int row : {11, 15}) EXPECT_TRUE(qa::RowIsBlank(screen, row));
    ExpectResultLines(screen, "24100", "MUY ALTA.");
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
    EXPECT_EQ(tones.front().start, user.sweepStart);
    EXPECT_EQ(tones.back().end - tones.front().start, PitDuration::Ticks(780));

    // Steps 4 to 240 wait for room in the queue, each with its own glyph already on the terminal.
    EXPECT_EQ(user.sweepWaits, 237);
    EXPECT_EQ(user.sweepWaitsWithBarAhead, 237);
}

TEST(HearingTest, AnyKeyStopsTheSweepIncludingOnePendingWhenItStarts) {
    struct Case {
        const char* what;
        int stopAtStep;
        std::optional<PitDuration> stopAfterStart;
        KeyText key;
        float limitHz;
        std::string_view shown;
    };
    const Case cases[] = {
        {"second key of a double press at the start prompt", 0, PitDuration{}, OrdinaryKey('x'), 100, "MUY BAJA."},
        {"extended key", 57, std::nullopt, ExtendedKey(0x48), 5700, "MUY BAJA."},
        {"ordinary key", 170, std::nullopt, OrdinaryKey('a'), 17000, "ALTA."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HearingRun run;
        User user;
        user.stopAtStep = c.stopAtStep;
        user.stopAfterStart = c.stopAfterStart;
        user.stopKeys = {c.key};
        run.Run(user);
        EXPECT_EQ(run.results.hearingLimitHz, c.limitHz);
        EXPECT_EQ(run.sim.Tones().size(), static_cast<std::size_t>(c.limitHz / 100));
        // The stopping key is used up whole: the result screen still waits for its own key.
        ASSERT_TRUE(user.sawResultPrompt);
        EXPECT_EQ(BarGlyphs(user.result), static_cast<int>(c.limitHz / 100));
        ExpectResultLines(user.result, std::to_string(static_cast<int>(c.limitHz)), c.shown);
    }
}

TEST(HearingTest, ASecondKeyTypedWithTheStoppingOneEndsTheResultScreenAtOnce) {
    HearingRun run;
    User user;
    user.stopAtStep = 161;
    user.stopKeys = {OrdinaryKey('a'), OrdinaryKey('b')};
    run.Run(user);
    EXPECT_FALSE(user.sawResultPrompt);
    EXPECT_EQ(run.sim.PendingScriptedKeys(), 0u);
    EXPECT_EQ(run.results.hearingLimitHz, 16100.0f);
    EXPECT_EQ(run.results.hearingRating, "ALTO");
    // The result was on the terminal before the key was read.
    ExpectResultLines(run.sim.Presented(), "16100", "ALTA.");
}

TEST(HearingTest, TheStoredValuesAreClearedAsSoonAsTheTestScreenIsDrawn) {
    HearingRun run;
    run.results = {12300, "BAJO", 0.25f, 0.5f};
    User user;
    user.stopAtStep = 150;
    run.Run(user);
    EXPECT_EQ(user.atInstructions.hearingLimitHz, 12300.0f);
    EXPECT_EQ(user.atInstructions.hearingRating, "BAJO");
    for (const RunResults* cleared : {&user.atStartPrompt, &user.atFirstSweepWait}) {
        EXPECT_EQ(cleared->hearingLimitHz, 0.0f);
        EXPECT_EQ(cleared->hearingRating, "");
    }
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
        int toneBeginning;   // the step whose tone begins as this step's key test runs
        int ticksAfterStart; // when that is, counted from the key that starts the sweep
        float limitJustAfter;
    };
    const Case cases[] = {
        {1, 1, 0, 400},  // steps 1 to 3 all test at the start
        {4, 2, 2, 500},       {5, 3, 4, 600},       {142, 140, 278, 14300},
        {143, 141, 280, 14400}, {144, 142, 285, 14500}, {240, 238, 765, 24100},
    };
    HearingRun reference;
    User referenceUser;
    reference.Run(referenceUser);
    const auto& timeline = reference.sim.Tones();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const PitDuration atKeyTest = PitDuration::Ticks(c.ticksAfterStart);
        EXPECT_EQ(timeline[static_cast<std::size_t>(c.toneBeginning - 1)].start - referenceUser.sweepStart, atKeyTest);
        for (const auto& [offset, limitHz] :
             {std::pair{atKeyTest, 100.0f * static_cast<float>(c.step)},
              std::pair{atKeyTest + PitDuration{1}, c.limitJustAfter}}) {
            HearingRun run;
            User user;
            user.stopAfterStart = offset;
            run.Run(user);
            EXPECT_EQ(run.results.hearingLimitHz, limitHz) << "key " << offset.count << " periods after the start";
        }
    }
}

TEST(HearingTest, InstructionScreen) {
    HearingRun run;
    User user;
    user.stopAtStep = 10;
    run.Run(user);
    const Screen& screen = user.instructions;
    EXPECT_TRUE(qa::RowIs(screen, 1, {{"                           TEST DE AUDICION", PcColor::LightGreen, PcColor::Black}}));
    EXPECT_TRUE(qa::RowIs(screen, 2, {{"                           ================", PcColor::LightGreen, PcColor::Black}}));
    const std::string_view rows[] = {
        "",  // row 3
        "              Este test funciona de la siguiente forma:",
        "",
        "           Cuando pulse una tecla, comenzará a sonar un tono en",
        "        el altavoz de su ordenador. Este tono irá aumentando de",
        "        frecuencia progresivamente. Cuando deje usted de percibir",
        "        el sonido del altavoz, vuelva a pulsar una tecla.",
        "           La frecuencia a la cual haya dejado de escuchar el",
        "        sonido del altavoz constituye el límite superior de su",
        "        umbral de audición.",
        "",
        "           Aunque el límite superior de audición del ser humano",
        "        esta situado alrededor de los 20.000 ciclos, mucha gente",
        "        deja de percibir el sonido a partir de los 15.000 ciclos.",
        "           Los circuitos del PC pueden llegar a reproducir fre-",
        "        cuencias de hasta 32.000 ciclos por segundo. Sin embargo,",
        "        es posible que el altavoz no reproduzca de forma correcta",
        "        las frecuencias mas altas. Esto lo notará por un menor",
        "        volúmen en las frecuencias mas elevadas.",
        "           Este test genera una frecuencia de hasta 24.000 ciclos",
        "        por segundo.",
        "           Pulse una tecla para continuar...",  // row 24
        "",                                               // row 25
    };
    for (int row = 3; row <= 25; ++row) {
        EXPECT_TRUE(qa::RowIs(screen, row, {{rows[row - 3], PcColor::Brown, PcColor::Black}}));
    }
    EXPECT_EQ(screen.CursorRow(), 24);
    EXPECT_EQ(screen.CursorColumn(), 45);
}

// Rows 1 to 8 and 10 to 17 of the test screen, with `barGlyphs` glyphs of the bar from row 12.
void ExpectTitleBoxAndFrame(const Screen& screen, int barGlyphs) {
    for (int row : {1, 2, 6, 7, 8, 11, 15, 17}) EXPECT_TRUE(qa::RowIsBlank(screen, row)) << row;
    EXPECT_TRUE(qa::RowIs(screen, 3, {{"                           ╔════════════════════╗", PcColor::Magenta, PcColor::Black}}));
    EXPECT_TRUE(qa::RowIs(screen, 4,
                          {{"                           ║", PcColor::Magenta, PcColor::Black}, {"  TEST DE AUDICION", PcColor::Yellow, PcColor::Black}, {"  ║", PcColor::Magenta, PcColor::Black}}));
    EXPECT_TRUE(qa::RowIs(screen, 5, {{"                           ╚════════════════════╝", PcColor::Magenta, PcColor::Black}}));
    EXPECT_TRUE(qa::RowIs(screen, 10, {{"█", PcColor::Brown, PcColor::Black}, {Repeat("▄", 78), PcColor::Brown, PcColor::Black}, {"█", PcColor::Brown, PcColor::Black}}));
    EXPECT_TRUE(qa::RowIs(screen, 16, {{"█", PcColor::Brown, PcColor::Black}, {Repeat("▀", 78), PcColor::Brown, PcColor::Black}, {"█", PcColor::Brown, PcColor::Black}}));
    for (int row = 12; row <= 14; ++row) {
        const int onRow = std::clamp(barGlyphs - 80 * (row - 12), 0, 80);
        EXPECT_TRUE(qa::RowIs(screen, row, {{Repeat("▐", onRow), PcColor::LightGreen, PcColor::Black}}));
    }
}

TEST(HearingTest, TestScreenStartPromptAndThePromptThatCoversIt) {
    HearingRun run;
    User user;
    user.stopAtStep = 10;
    run.Run(user);

    ExpectTitleBoxAndFrame(user.startPrompt, 0);
    EXPECT_TRUE(RowIsAt(user.startPrompt, 9, 10, {{" Pulse una tecla para comenzar el test...", PcColor::White, PcColor::Black}}));
    for (int row = 18; row <= 25; ++row) EXPECT_TRUE(qa::RowIsBlank(user.startPrompt, row)) << row;

    // At the first wait of the sweep (the Tone of step 4) the covering prompt and four glyphs show.
    ExpectTitleBoxAndFrame(user.firstSweepWait, 4);
    EXPECT_TRUE(RowIsAt(user.firstSweepWait, 9, 10,
                        {{"* Pulse cualquier tecla cuando deje de percibir el sonido. *", PcColor::White, PcColor::Black}}));
}

TEST(HearingTest, ResultScreen) {
    HearingRun run;
    User user;
    user.stopAtStep = 95;
    run.Run(user);
    const Screen& screen = user.result;
    ExpectTitleBoxAndFrame(screen, 95);
    EXPECT_TRUE(RowIsAt(screen, 9, 10, {{"* Pulse cualquier tecla cuando deje de percibir el sonido. *", PcColor::White, PcColor::Black}}));
    ExpectResultLines(screen, "9500", "MUY BAJA.");
    for (int row : {19, 21, 23, 24, 25}) EXPECT_TRUE(qa::RowIsBlank(screen, row)) << row;
}

}  // namespace
}  // namespace zelvoria
