// Signals and window changes in the middle of the hearing sweep, in a real terminal.

#include <gtest/gtest.h>

#include <csignal>

#include "option_screens.hpp"
#include "option_steps.hpp"
#include "program_steps.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

struct SweepSignal {
    const char* name;
    int signalNumber;
    int shellStatus;
};

void PrintTo(const SweepSignal& signal, std::ostream* out) { *out << signal.name; }

class SignalDuringTheSweep : public testing::TestWithParam<SweepSignal> {};

TEST_P(SignalDuringTheSweep, EndsTheRunAndGivesTheTerminalBack) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    ASSERT_TRUE(StartSweep(run, 5));
    run.Signal(GetParam().signalNumber);
    EXPECT_TRUE(EndsWith(run, GetParam().shellStatus));
}

// SIGINT is the interruption: status 130, where every other signal gives 128 and its number.
const SweepSignal kSweepSignals[] = {
    {"Sigterm", SIGTERM, 128 + SIGTERM},
    {"Sighup", SIGHUP, 128 + SIGHUP},
    {"Sigint", SIGINT, 130},
};

INSTANTIATE_TEST_SUITE_P(InTheSweep, SignalDuringTheSweep, testing::ValuesIn(kSweepSignals),
                         CaseName());

// The sweep as it must look with however many glyphs it shows now.
bool ShowsTheWholeSweep(const VtermScreen& screen) {
    return Differences(HearingSweepScreen(SweepGlyphs(screen)), screen).empty();
}

TEST(WindowDuringTheSweep, ShrunkAsksForALargerOneWhileTheSweepGoesOn) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    ASSERT_TRUE(StartSweep(run, 3));
    ASSERT_TRUE(run.WaitUntil([&] { return ShowsTheWholeSweep(run.Screen()); }));
    const int glyphsBefore = SweepGlyphs(run.Screen());

    run.Resize(24, 80);
    // The request replaces the test screen: its frame is gone and some text stands in its place.
    const auto requestShown = [&] {
        return run.Screen().CellAt(10, 1).glyph != U'█' && !IsEmpty(run.Screen());
    };
    ASSERT_TRUE(run.WaitUntil(requestShown)) << run.Screen().Dump();

    run.Resize(25, 80);
    EXPECT_TRUE(run.WaitUntil([&] {
        return ShowsTheWholeSweep(run.Screen()) && SweepGlyphs(run.Screen()) > glyphsBefore;
    })) << "glyphs before the shrink: " << glyphsBefore << "\n" << run.Screen().Dump();

    run.Type("s");
    const auto resultShown = [&] { return CellText(run.Screen(), 20, 13, 5) == "Su um"; };
    ASSERT_TRUE(run.WaitUntil(resultShown)) << run.Screen().Dump();
    EXPECT_TRUE(SettlesOn(run, HearingResultScreen(SweepGlyphs(run.Screen()) * 100)));
    run.Type("m");
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

}  // namespace
}  // namespace zelvoria::e2e
