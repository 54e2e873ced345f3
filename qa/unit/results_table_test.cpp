// The results table on the simulated platform: the refusal, the table for each kind of result,
// and the pace of the bar.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/sim_platform.hpp"
#include "console/tick_clock.hpp"
#include "results/results_table.hpp"
#include "screen_expectations.hpp"

namespace zelvoria {
namespace {

using qa::RowIs;
using qa::RowIsBlankOn;

constexpr const char* kScale = "0     3000      6000      9000     12000     15000     18000     21000     24000";
constexpr const char* kRuler = "├────────┼─────────┼─────────┼─────────┼─────────┼─────────┼─────────┼─────────┤";

// A run of the table as the menu calls it: yellow on black in force.
struct TableRun {
    // Ten in the morning, on a tick boundary, so virtual time counts whole ticks from 0.
    SimPlatform sim{PitDuration::Ticks(655433)};
    Console console{sim, sim.Speaker()};

    void Run(RunResults results) {
        console.SetColor(PcColor::Yellow, PcColor::Black);
        ResultsTable(console, results);
    }
};

std::string Glyphs(int count) {
    std::string bar;
    for (int i = 0; i < count; ++i) bar += "▒";
    return bar;
}

TEST(ResultsTable, RefusesWhileNeitherAHearingLimitNorAnAuditoryAverageIsStored) {
    RunResults atStartUp;
    RunResults visualOnly;  // these two play no part in the rule
    visualOnly.visualAverage = 0.3125f;
    visualOnly.hearingRating = "MEDIO";
    for (const RunResults& results : {atStartUp, visualOnly}) {
        TableRun run;
        run.sim.PressAt(PitInstant{} + PitDuration::Ticks(5), OrdinaryKey('4'));
        run.Run(results);

        ASSERT_EQ(run.sim.Tones().size(), 1u);
        const ScheduledTone& beep = run.sim.Tones()[0];
        EXPECT_EQ(beep.divisor, 1492);
        EXPECT_EQ(beep.start, PitInstant{});
        EXPECT_EQ(beep.end - beep.start, PitDuration::ToneGrains(144));  // 4.5 ticks

        EXPECT_EQ(run.sim.Now(), PitInstant{} + PitDuration::Ticks(36));
        const Screen& s = run.console.GetScreen();
        for (int row = 1; row <= Screen::kRows; ++row) {
            if (row != 10) {
                EXPECT_TRUE(RowIsBlankOn(s, row, PcColor::Black)) << row;
            }
        }
        EXPECT_TRUE(RowIs(s, 10, {{"No hay ningún test realizado para poder ver resultados.", PcColor::Yellow, PcColor::Black}}));
        EXPECT_EQ(s.CursorRow(), 11);
        EXPECT_EQ(s.CursorColumn(), 1);
        // No key was awaited: the one typed meanwhile is left for the menu.
        EXPECT_EQ(run.console.ReadKey(), "4");
    }
}

struct TableCase {
    const char* name;
    RunResults results;
    int glyphs;
    const char* limitText;
    const char* visualText;
    const char* auditoryText;
};

const TableCase kTableCases[] = {
    {"100 Hz", {100, "MUY BAJO", 0.2747f, 0.3125f}, 0, " 100 ", " 0.2747", " 0.3125"},
    {"200 Hz", {200, "MUY BAJO", 12.34567f, 0.5f}, 0, " 200 ", "12.3457", " 0.5000"},
    {"300 Hz", {300, "MUY BAJO", 0.25f, 0.25f}, 1, " 300 ", " 0.2500", " 0.2500"},
    {"3000 Hz", {3000, "BAJO", 0.25f, 0.25f}, 10, " 3000 ", " 0.2500", " 0.2500"},
    {"15000 Hz", {15000, "MEDIO", 0.25f, 0.25f}, 50, " 15000 ", " 0.2500", " 0.2500"},
    {"24000 Hz", {24000, "MUY ALTO", 0.25f, 0.25f}, 80, " 24000 ", " 0.2500", " 0.2500"},
    {"24100 Hz", {24100, "MUY ALTO", 0.25f, 0.25f}, 80, " 24100 ", " 0.2500", " 0.2500"},
    {"hearing only", {14000, "ALTO", 0, 0}, 46, " 14000 ", " 0.0000", " 0.0000"},
    {"reflex only", {0, "", 0.2747f, 0.3125f}, 0, " 0 ", " 0.2747", " 0.3125"},
    {"overflowing averages", {3000, "BAJO", 100, 123.25f}, 10, " 3000 ", "%100 ", "%123.25 "},
};

TEST(ResultsTable, ShowsTheStoredResults) {
    for (const TableCase& c : kTableCases) {
        SCOPED_TRACE(c.name);
        TableRun run;
        run.sim.Press(OrdinaryKey('x'));  // typed while the bar grows: ends the final wait at once
        run.Run(c.results);
        const Screen& s = run.console.GetScreen();

        EXPECT_TRUE(RowIs(s, 1, {{"╔═══════════════════════╗", PcColor::Magenta, PcColor::Black}}));
        EXPECT_TRUE(RowIs(s, 2, {{"║", PcColor::Magenta, PcColor::Black}, {"  TABLA DE RESULTADOS", PcColor::Yellow, PcColor::Black}, {"  ║", PcColor::Magenta, PcColor::Black}}));
        EXPECT_TRUE(RowIs(s, 3, {{"╚═══════════════════════╝", PcColor::Magenta, PcColor::Black}}));
        EXPECT_TRUE(RowIs(s, 5, {{"Se muestran los resultados de los dos últimos tests realizados.", PcColor::LightGrey, PcColor::Black}}));
        EXPECT_TRUE(RowIs(s, 7, {{"                             [ TEST DE AUDICION ]", PcColor::LightCyan, PcColor::Black}}));
        EXPECT_TRUE(RowIs(s, 9, {{kScale, PcColor::Red, PcColor::Black}}));
        EXPECT_TRUE(RowIs(s, 10, {{kRuler, PcColor::Red, PcColor::Black}}));
        const std::string bar = Glyphs(c.glyphs);
        EXPECT_TRUE(RowIs(s, 11, {{bar, PcColor::Yellow, PcColor::Black}}));

        // A full bar ends row 11 by itself: everything below comes one row lower.
        const int shift = c.glyphs == 80 ? 1 : 0;
        EXPECT_TRUE(RowIs(s, 13 + shift, {{"Su límite superior de audición es de ", PcColor::Magenta, PcColor::Black},
                                          {c.limitText, PcColor::Yellow, PcColor::Black},
                                          {" ciclos.", PcColor::Magenta, PcColor::Black}}));
        EXPECT_TRUE(RowIs(s, 14 + shift, {{"Dicho límite se evalúa como:          ", PcColor::Magenta, PcColor::Black},
                                          {c.results.hearingRating, PcColor::Yellow, PcColor::Black}}));
        EXPECT_TRUE(RowIs(s, 16 + shift,
                          {{"              El gráfico le indica hasta donde llegó en el test.", PcColor::LightGrey, PcColor::Black}}));
        EXPECT_TRUE(RowIs(s, 18 + shift, {{"                             [ TEST DE REFLEJOS ]", PcColor::LightCyan, PcColor::Black}}));
        EXPECT_TRUE(RowIs(s, 20 + shift, {{"Promedio de respuesta a estimulos visuales : ", PcColor::Magenta, PcColor::Black},
                                          {c.visualText, PcColor::LightGreen, PcColor::Black},
                                          {" segundos.", PcColor::Magenta, PcColor::Black}}));
        EXPECT_TRUE(RowIs(s, 21 + shift, {{"Promedio de respuesta a estimulos auditivos: ", PcColor::Magenta, PcColor::Black},
                                          {c.auditoryText, PcColor::LightGreen, PcColor::Black},
                                          {" segundos.", PcColor::Magenta, PcColor::Black}}));
        EXPECT_TRUE(RowIs(s, 23 + shift, {{"Pulse una tecla para volver al menú de opciones...", PcColor::White, PcColor::Black}}));
        EXPECT_EQ(s.CursorRow(), 23 + shift);
        EXPECT_EQ(s.CursorColumn(), 51);

        std::vector<int> blankRows = {4, 6, 8, 12, 15 + shift, 17 + shift, 19 + shift, 22 + shift, 25};
        if (shift == 1) blankRows.push_back(13);
        if (shift == 0) blankRows.push_back(24);
        for (int row : blankRows) EXPECT_TRUE(RowIsBlankOn(s, row, PcColor::Black)) << row;

        EXPECT_EQ(run.console.ReadKey(), "") << "the final wait takes the key";
        EXPECT_TRUE(run.sim.Tones().empty());
    }
}

TEST(ResultsTable, TheBarGrowsOneGlyphPerClockTick) {
    // Started in the middle of a tick: the first pause is shorter, every later one a whole tick.
    SimPlatform sim{PitDuration::Ticks(655433) + PitDuration{30000}};
    Console console{sim, sim.Speaker()};
    const TickClock clock(sim.SinceMidnightAtZero());
    struct Pause {
        PitInstant at;
        int glyphsShown;
    };
    std::vector<Pause> pauses;
    sim.OnWait([&](SimPlatform& s) {
        int glyphs = 0;
        while (glyphs < Screen::kColumns && s.Presented().At(11, glyphs + 1).code == 177) ++glyphs;
        pauses.push_back({s.Now(), glyphs});
    });
    sim.Press(OrdinaryKey('x'));
    RunResults results{24100, "MUY ALTO", 0.25f, 0.25f};
    console.SetColor(PcColor::Yellow, PcColor::Black);
    ResultsTable(console, results);

    // Each pause is seen on the way in: the glyph just written is on the screen, and the pause
    // ends on the next tick boundary, where the next pause begins.
    ASSERT_EQ(pauses.size(), 80u);
    const std::int64_t firstTick = clock.TicksSinceMidnight(pauses[0].at);
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        EXPECT_EQ(pauses[i].glyphsShown, static_cast<int>(i) + 1);
        EXPECT_EQ(clock.TicksSinceMidnight(pauses[i].at), firstTick + static_cast<std::int64_t>(i));
        if (i > 1) {
            EXPECT_EQ(pauses[i].at - pauses[i - 1].at, PitDuration::Ticks(1)) << i;
        }
    }
    EXPECT_EQ(pauses[0].at, PitInstant{});
    EXPECT_LT(pauses[1].at - pauses[0].at, PitDuration::Ticks(1));
    EXPECT_EQ(clock.TicksSinceMidnight(sim.Now()), firstTick + 80);
    EXPECT_EQ(clock.TicksSinceMidnight(sim.Now() - PitDuration{1}), firstTick + 79);
}

}  // namespace
}  // namespace zelvoria
