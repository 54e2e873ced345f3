// The hearing test, the vision test and the results table from the menu and back, in a real
// terminal; keys typed ahead of the screens that use them.

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "option_screens.hpp"
#include "option_steps.hpp"
#include "program_steps.hpp"
#include "reflex_screens.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

using Clock = std::chrono::steady_clock;

TEST(ResultsFlow, RightAfterStartRefusesAndTheMenuComesBackWithoutAKey) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    run.Type("4");
    ASSERT_TRUE(run.WaitForScreen(RefusalScreen()));
    const auto refusedAt = Clock::now();
    ASSERT_TRUE(run.WaitForScreen(MenuScreen(MakerNotice()), kRefusalDeadline));
    const auto shownFor =
        std::chrono::duration_cast<milliseconds>(Clock::now() - refusedAt).count();
    std::cout << "refusal shown for " << shownFor << " ms\n";
    // A pause of two seconds, not an immediate return.
    EXPECT_GE(shownFor, 1500);
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

TEST(ResultsFlow, KeyTypedDuringTheRefusalIsActedOnByTheMenuAtOnce) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    run.Type("4");
    ASSERT_TRUE(run.WaitForScreen(RefusalScreen()));
    run.Type("3");
    EXPECT_TRUE(SettlesOn(run, VisionInstructionsScreen(), kRefusalDeadline));
    run.Type("a");
    EXPECT_TRUE(SettlesOn(run, VisionChartScreen()));
    run.Type("b");
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

TEST(VisionFlow, InstructionsThenChartThenMenu) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    run.Type("3");
    ASSERT_TRUE(SettlesOn(run, VisionInstructionsScreen()));
    run.Press(VTERM_KEY_UP);
    ASSERT_TRUE(SettlesOn(run, VisionChartScreen()));
    run.Type("x");
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

TEST(HearingFlow, KeyAfterSomeGlyphsGivesTheirLimitAndTheTableShowsIt) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    ASSERT_TRUE(StartSweep(run, 12));
    run.Type("c");
    const auto resultShown = [&] {
        return ShowsCells(run.Screen(), HearingResultScreen(100), 22, 13, 52);  // its prompt
    };
    ASSERT_TRUE(run.WaitUntil(resultShown)) << run.Screen().Dump();
    // The sweep ends at the step whose key test found the key, that step's glyph included.
    const int limitHz = SweepGlyphs(run.Screen()) * 100;
    std::cout << "hearing limit " << limitHz << " Hz\n";
    EXPECT_GE(limitHz, 1200);
    ASSERT_TRUE(SettlesOn(run, HearingResultScreen(limitHz), milliseconds(0)));

    run.Type("d");
    ASSERT_TRUE(SettlesOnMenu(run));
    run.Type("4");
    EXPECT_TRUE(
        SettlesOn(run, ResultsTableScreen({limitHz, RatingOf(limitHz).stored}), kTableDeadline));
    run.Type("e");
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

// Keys sent in one burst: each wait uses up one key and acts on the next at once.
struct TypedAhead {
    const char* name;
    const char* keys;  // from the menu
    ExpectedScreen settlesOn;
};

void PrintTo(const TypedAhead& typed, std::ostream* out) { *out << typed.name; }

class KeysTypedAhead : public testing::TestWithParam<TypedAhead> {};

TEST_P(KeysTypedAhead, AreEachUsedOnceByTheWaitsThatFollow) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    run.SendBytes(GetParam().keys);
    EXPECT_TRUE(SettlesOn(run, GetParam().settlesOn));
}

const TypedAhead kTypedAhead[] = {
    {"VisionInstructions", "3a", VisionChartScreen()},
    {"VisionBothScreens", "3ab", MenuScreen(MakerNotice())},
    {"VisionTwiceOver", "3ab3ab", MenuScreen(MakerNotice())},
    {"HearingInstructions", "2a", HearingStartScreen()},
    // The third key is waiting when the sweep starts: its first key test stops it at 100 Hz.
    {"HearingSweepStoppedAtOnce", "2abc", HearingResultScreen(100)},
    {"ReflexInstructions", "1a", ReflexStartScreen()},
};

INSTANTIATE_TEST_SUITE_P(FromTheMenu, KeysTypedAhead, testing::ValuesIn(kTypedAhead),
                         CaseName());

TEST(HearingFlow, SweepStoppedAtOnceStoresTheLowestLimit) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    run.SendBytes("2abcd");
    ASSERT_TRUE(SettlesOnMenu(run));
    run.Type("4");
    EXPECT_TRUE(SettlesOn(run, ResultsTableScreen({100, "MUY BAJO"})));
    run.Type("e");
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

}  // namespace
}  // namespace zelvoria::e2e
