// A break (Ctrl+C, Ctrl+Break) on the simulated platform: it ends the run at the instant it comes,
// from whatever the console is waiting for, and nothing more reaches the screen.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "console/console.hpp"
#include "console/run_ended.hpp"
#include "console/sim_platform.hpp"

namespace zelvoria {
namespace {

struct BreakCase {
    const char* name;
    // Something the console is doing when the break comes, one second in: each lasts longer.
    std::function<void(Console&)> run;
};

void PrintTo(const BreakCase& breakCase, std::ostream* out) { *out << breakCase.name; }

bool SameCells(const Screen& a, const Screen& b) {
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            if (!(a.At(row, column) == b.At(row, column))) return false;
        }
    }
    return true;
}

class BreakDuring : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakDuring, EndsTheRunAtOnceWithStatus130) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    const PitInstant breakAt = PitInstant{} + PitDuration::FromSeconds(1);
    sim.BreakAt(breakAt);
    console.PrintText("antes");
    try {
        GetParam().run(console);
        FAIL() << "the break did not end the run";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.exitStatus, 130);
        EXPECT_EQ(ended.signal, 0);
    }
    EXPECT_EQ(sim.Now(), breakAt);
    EXPECT_TRUE(SameCells(sim.Presented(), console.GetScreen())) << "the screen was not shown before the wait";
}

const BreakCase kBreakCases[] = {
    {"KeyWait", [](Console& console) { console.AwaitKey(); }},
    {"KeyReadsBetweenPauses",
     [](Console& console) {
         while (console.ReadKey().empty()) console.Delay(Seconds(0.06f));
     }},
    {"Delay", [](Console& console) { console.Delay(Seconds(5)); }},
    {"ToneAdmission",  // the fourth tone waits for the first to end, 100 ticks (5.5 s) on
     [](Console& console) {
         for (int i = 0; i < 4; ++i) console.Tone(Hertz(440), ClockTicks(100));
     }},
    {"FinishingTones",
     [](Console& console) {
         console.Tone(Hertz(440), ClockTicks(100));
         console.FinishTones();
     }},
};

INSTANTIATE_TEST_SUITE_P(Console, BreakDuring, testing::ValuesIn(kBreakCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Keys typed before the break are not what ends the run: a break with keys waiting still does.
TEST(Break, EndsTheRunEvenWithKeysWaiting) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    sim.Press("a");
    sim.BreakAt(PitInstant{});
    EXPECT_THROW(console.ReadKey(), RunEnded);
}

}  // namespace
}  // namespace zelvoria
