// The results table on the simulated platform: the refusal, the table for each kind of result,
// and the pace of the bar.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/sim_platform.hpp"
#include "console/tick_clock.hpp"
#include "option_screens.hpp"
#include "results/results_table.hpp"
#include "screen_model_check.hpp"
#include "scripted_user.hpp"

namespace zelvoria {
namespace {

using qa::RefusalScreen;
using qa::ResultsBarGrowingScreen;
using qa::ResultsShown;
using qa::ResultsTableScreen;
using qa::ScreenIs;
using qa::ScriptedUser;

// The table as the menu calls it: yellow on black in force.
struct Table {
    // Ten in the morning, on a tick boundary, so virtual time counts whole ticks from 0.
    explicit Table(PitDuration sinceMidnightAtZero = PitDuration::Ticks(655433)) : sim(sinceMidnightAtZero) {}

    SimPlatform sim;
    Console console{sim, sim.Speaker()};
    ScriptedUser user{sim};

    void Run(RunResults results) {
        console.SetColor(PcColor::Yellow, PcColor::Black);
        ResultsTable(console, results);
    }
};

TEST(ResultsTable, RefusesWhileNeitherAHearingLimitNorAnAuditoryAverageIsStored) {
    RunResults atStartUp;
    RunResults visualOnly;  // these two play no part in the rule
    visualOnly.visualAverage = 0.3125f;
    visualOnly.hearingRating = "MEDIO";
    for (const RunResults& results : {atStartUp, visualOnly}) {
        Table table;
        table.user.SeesDuringPause(RefusalScreen()).After(PitDuration::Ticks(5)).Press("4");
        table.Run(results);
        EXPECT_TRUE(table.user.FinishedTheScript());

        ASSERT_EQ(table.sim.Tones().size(), 1u);
        const ScheduledTone& beep = table.sim.Tones()[0];
        EXPECT_EQ(beep.divisor, 1492);
        EXPECT_EQ(beep.start, PitInstant{});
        EXPECT_EQ(beep.end - beep.start, PitDuration::ToneGrains(144));  // 4.5 ticks

        EXPECT_EQ(table.sim.Now(), PitInstant{} + PitDuration::Ticks(36));
        EXPECT_TRUE(ScreenIs(table.console.GetScreen(), RefusalScreen()));
        // No key was awaited: the one typed meanwhile is left for the menu.
        EXPECT_EQ(table.user.KeyRequests(), 0);
        EXPECT_EQ(table.console.ReadKey(), "4");
    }
}

// The bar glyphs on row 11, from column 1.
int BarGlyphs(const Screen& screen) {
    int glyphs = 0;
    while (glyphs < Screen::kColumns && screen.At(11, glyphs + 1).code == 177) ++glyphs;
    return glyphs;
}

struct TableCase {
    const char* name;
    RunResults results;
    int glyphs;
    const char* visualText;
    const char* auditoryText;
};

const TableCase kTableCases[] = {
    {"100 Hz", {100, "MUY BAJO", 0.2747f, 0.3125f}, 0, " 0.2747", " 0.3125"},
    {"200 Hz", {200, "MUY BAJO", 12.34567f, 0.5f}, 0, "12.3457", " 0.5000"},
    {"300 Hz", {300, "MUY BAJO", 0.25f, 0.25f}, 1, " 0.2500", " 0.2500"},
    {"3000 Hz", {3000, "BAJO", 0.25f, 0.25f}, 10, " 0.2500", " 0.2500"},
    {"15000 Hz", {15000, "MEDIO", 0.25f, 0.25f}, 50, " 0.2500", " 0.2500"},
    {"24000 Hz", {24000, "MUY ALTO", 0.25f, 0.25f}, 80, " 0.2500", " 0.2500"},
    {"24100 Hz", {24100, "MUY ALTO", 0.25f, 0.25f}, 80, " 0.2500", " 0.2500"},
    {"hearing only", {14000, "ALTO", 0, 0}, 46, " 0.0000", " 0.0000"},
    {"reflex only", {0, "", 0.2747f, 0.3125f}, 0, " 0.2747", " 0.3125"},
    {"overflowing averages", {3000, "BAJO", 100, 123.25f}, 10, "%100 ", "%123.25 "},
};

TEST(ResultsTable, ShowsTheStoredResults) {
    for (const TableCase& c : kTableCases) {
        SCOPED_TRACE(c.name);
        Table table;
        // The limit in the free format, one bar glyph per 300 Hz, a full bar moving the rest down.
        const ResultsShown shown{static_cast<int>(c.results.hearingLimitHz), c.results.hearingRating,
                                 c.visualText, c.auditoryText};
        table.user.Sees(ResultsTableScreen(shown)).Press("x");
        table.Run(c.results);
        EXPECT_TRUE(table.user.FinishedTheScript());
        EXPECT_EQ(table.user.KeyRequests(), 1);
        EXPECT_EQ(BarGlyphs(table.console.GetScreen()), c.glyphs);
        EXPECT_EQ(table.console.ReadKey(), "") << "the final wait takes the key";
        EXPECT_TRUE(table.sim.Tones().empty());
    }
}

TEST(ResultsTable, TheBarGrowsOneGlyphPerClockTick) {
    // Started in the middle of a tick: the first pause is shorter, every later one a whole tick.
    Table table(PitDuration::Ticks(655433) + PitDuration{30000});
    const TickClock clock(table.sim.SinceMidnightAtZero());
    // Each pause is seen on the way in: the glyph just written is on the screen.
    std::vector<PitInstant> pauses;
    for (int glyphs = 1; glyphs <= Screen::kColumns; ++glyphs) {
        table.user.SeesDuringPause(ResultsBarGrowingScreen(glyphs), std::to_string(glyphs) + " glyphs")
            .Do([&pauses](SimPlatform& sim) { pauses.push_back(sim.Now()); });
    }
    table.sim.Press("x");  // typed while the bar grows: ends the final wait at once
    table.Run({24100, "MUY ALTO", 0.25f, 0.25f});
    EXPECT_TRUE(table.user.FinishedTheScript());
    EXPECT_EQ(table.user.Waits(), Screen::kColumns);  // one pause per glyph, no wait for the key
    EXPECT_EQ(table.console.ReadKey(), "");

    // Each pause ends on the next tick boundary, where the next pause begins.
    ASSERT_EQ(pauses.size(), 80u);
    const std::int64_t firstTick = clock.TicksSinceMidnight(pauses[0]);
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        EXPECT_EQ(clock.TicksSinceMidnight(pauses[i]), firstTick + static_cast<std::int64_t>(i));
        if (i > 1) {
            EXPECT_EQ(pauses[i] - pauses[i - 1], PitDuration::Ticks(1)) << i;
        }
    }
    EXPECT_EQ(pauses[0], PitInstant{});
    EXPECT_LT(pauses[1] - pauses[0], PitDuration::Ticks(1));
    EXPECT_EQ(clock.TicksSinceMidnight(table.sim.Now()), firstTick + 80);
    EXPECT_EQ(clock.TicksSinceMidnight(table.sim.Now() - PitDuration{1}), firstTick + 79);
}

}  // namespace
}  // namespace zelvoria
