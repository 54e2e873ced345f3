// A window smaller than 80x25 in a real terminal: the run holds until the screen can be shown
// whole, drops the keys typed meanwhile, and comes back exactly where it was.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include "option_screens.hpp"
#include "option_steps.hpp"
#include "process_tree.hpp"
#include "program_steps.hpp"
#include "reflex_screens.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

// Long against a step of the sweep (two ticks, 0.11 s) and the program's reaction to a resize,
// so that a run that went on while small would show it; short against the test's timeout.
constexpr milliseconds kHeld{1500};

// The request for a larger window is up: the row that says so, in a window too small for more.
bool AsksForALargerWindow(const VtermScreen& screen) {
    return screen.RowText(1).find("80 x 25") != std::string::npos;
}

// Shrinks the window, waits for the request, types `keys` (to be dropped) and then leaves the
// program alone for kHeld, checking it sleeps meanwhile; then gives the window its size back.
testing::AssertionResult HoldWhileSmall(TerminalRun& run, std::string_view keys) {
    run.Resize(24, 80);
    if (!run.WaitUntil([&] { return AsksForALargerWindow(run.Screen()); })) {
        return testing::AssertionFailure() << "no request for a larger window:\n" << run.Screen().Dump();
    }
    run.Type(keys);
    const long ticksBefore = ProcessorTicks(run.Session().Pid());
    // Quiet for all of kHeld: nothing written, however the time passes.
    if (!run.WaitForQuiet(kHeld, kHeld * 3)) return testing::AssertionFailure() << "wrote while held";
    // Asleep, not polling: a loop would use the whole period (about 150 ticks).
    const long ticksUsed = ProcessorTicks(run.Session().Pid()) - ticksBefore;
    if (ticksUsed > 5) return testing::AssertionFailure() << ticksUsed << " ticks of processor time while held";
    if (run.Session().Exit()) return testing::AssertionFailure() << "ended: " << run.Session().Exit()->Describe();
    run.Resize(25, 80);
    return testing::AssertionSuccess();
}

TEST(WindowTooSmall, AtStartTheNoticeWaitsForTheWindowAndKeysTypedMeanwhileAreDropped) {
    LaunchOptions options;
    options.rows = 24;
    TerminalRun run(options);
    ASSERT_TRUE(run.WaitUntil([&] { return AsksForALargerWindow(run.Screen()); })) << run.Screen().Dump();
    // What would take a reflex run to its first trial, were the keys acted on.
    run.Type("\r1\r\r");
    ASSERT_TRUE(run.WaitForQuiet());
    run.Resize(25, 80);
    EXPECT_TRUE(SettlesOn(run, NoticeScreen()));
    run.Type(" ");
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

// The first trial of a run is always visual, at row 11, column 9.
TEST(WindowTooSmall, InAReflexTrialTheStimulusComesBackAndTheClockKeptCounting) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    ASSERT_TRUE(StartReflexRun(run));
    ASSERT_TRUE(run.WaitForScreen(StimulusBlockScreen(11, 9), milliseconds(5000)));
    // The clock is read just after the block is drawn. Shrink only once the program sleeps waiting
    // for the answer: a shrink between the drawing and the reading holds the reading itself, and
    // the trial then rightly counts from the block coming back (a slow build hit that gap).
    ASSERT_TRUE(run.WaitForQuiet());
    ASSERT_TRUE(run.WaitUntil([&] { return ProcessState(run.Session().Pid()) == 'S'; }));
    ASSERT_TRUE(HoldWhileSmall(run, "k"));
    EXPECT_TRUE(SettlesOn(run, StimulusBlockScreen(11, 9))) << "the key typed while small answered";
    run.Type("k");
    ASSERT_TRUE(run.WaitUntil([&] { return ShowsCells(run.Screen(), TrialTimeScreen(kAnyTime), 10, 37, 9); }))
        << run.Screen().Dump();
    const std::string seconds = CellText(run.Screen(), 10, 30, 7);
    ASSERT_TRUE(IsTimeField(seconds)) << "'" << seconds << "'";
    // The time the window was too small is part of the reaction time, which the clock gives in
    // whole ticks: up to one (0.055 s) less than the time that passed.
    const double heldSeconds = std::chrono::duration<double>(kHeld).count();
    EXPECT_GE(std::stod(seconds), heldSeconds - 0.06);
}

// The sweep as it must look with however many glyphs it shows now.
bool ShowsTheWholeSweep(const VtermScreen& screen) {
    return Differences(HearingSweepScreen(SweepGlyphs(screen)), screen).empty();
}

TEST(WindowTooSmall, InTheSweepTheBarWaitsAndAKeyTypedMeanwhileIsDropped) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    ASSERT_TRUE(StartSweep(run, 3));
    ASSERT_TRUE(run.WaitUntil([&] { return ShowsTheWholeSweep(run.Screen()); }));
    const int glyphsBefore = SweepGlyphs(run.Screen());
    ASSERT_TRUE(HoldWhileSmall(run, "s"));
    ASSERT_TRUE(run.WaitUntil([&] { return ShowsTheWholeSweep(run.Screen()); })) << run.Screen().Dump();
    // A sweep that went on while small would be some 13 glyphs on by now. The margin is the glyph
    // whose drawing found the window small, one more before the resize was seen, and three more
    // (a third of a second) for this test being slow to read the screen on a loaded machine.
    const int glyphsBack = SweepGlyphs(run.Screen());
    EXPECT_LE(glyphsBack, glyphsBefore + 5) << "glyphs before the shrink: " << glyphsBefore;
    // The key typed while small was dropped: the sweep goes on.
    EXPECT_TRUE(run.WaitUntil([&] { return SweepGlyphs(run.Screen()) > glyphsBack + 2; }))
        << run.Screen().Dump();

    run.Type("s");
    const auto resultShown = [&] { return ShowsCells(run.Screen(), HearingResultScreen(100), 20, 13, 5); };
    ASSERT_TRUE(run.WaitUntil(resultShown)) << run.Screen().Dump();
    EXPECT_TRUE(SettlesOn(run, HearingResultScreen(SweepGlyphs(run.Screen()) * 100)));
    run.Type("m");
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

// The hidden cursor at the top left, where the program parks it after every screen it shows.
testing::AssertionResult CursorParked(const VtermScreen& screen) {
    if (screen.CursorVisible()) return testing::AssertionFailure() << "the cursor is shown";
    if (screen.CursorRow() == 1 && screen.CursorColumn() == 1) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the cursor is at " << screen.CursorRow() << "," << screen.CursorColumn();
}

// A terminal that follows the cursor when its window shrinks (xterm, st) pushes the lines above
// it out of the window: with the cursor parked at the top left it has none to push. The chart's
// text ends low on the screen, at row 24.
TEST(WindowTooSmall, TheHiddenCursorStaysParkedAtTheTopLeftThroughAResize) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    EXPECT_TRUE(CursorParked(run.Screen()));
    run.Type("3");
    ASSERT_TRUE(SettlesOn(run, VisionInstructionsScreen()));
    run.Type(" ");
    ASSERT_TRUE(SettlesOn(run, VisionChartScreen()));
    EXPECT_TRUE(CursorParked(run.Screen()));
    run.Resize(24, 80);
    ASSERT_TRUE(run.WaitUntil([&] { return AsksForALargerWindow(run.Screen()); })) << run.Screen().Dump();
    ASSERT_TRUE(run.WaitForQuiet());
    EXPECT_TRUE(CursorParked(run.Screen())) << "with the request for a larger window";
    run.Resize(25, 80);
    ASSERT_TRUE(SettlesOn(run, VisionChartScreen()));
    EXPECT_TRUE(CursorParked(run.Screen())) << "with the chart back";
    run.Type(" ");
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(CursorParked(run.Screen()));
    EXPECT_TRUE(QuitFromMenu(run));
}

// Ways to end the run while it holds: each still ends it at once.
struct Ending {
    const char* name;
    std::function<void(TerminalRun&)> send;
    int shellStatus;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class EndWhileSmall : public testing::TestWithParam<Ending> {};

TEST_P(EndWhileSmall, EndsTheRunAndGivesTheTerminalBack) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    run.Resize(24, 80);
    ASSERT_TRUE(run.WaitUntil([&] { return AsksForALargerWindow(run.Screen()); })) << run.Screen().Dump();
    GetParam().send(run);
    EXPECT_TRUE(EndsWith(run, GetParam().shellStatus));
}

const Ending kEndings[] = {
    {"CtrlC", [](TerminalRun& run) { run.Screen().TypeCharacter(U'c', VTERM_MOD_CTRL); }, 130},
    {"Sigint", [](TerminalRun& run) { run.Signal(SIGINT); }, 130},
    {"Sigterm", [](TerminalRun& run) { run.Signal(SIGTERM); }, 128 + SIGTERM},
    {"Sighup", [](TerminalRun& run) { run.Signal(SIGHUP); }, 128 + SIGHUP},
};

INSTANTIATE_TEST_SUITE_P(AtTheMenu, EndWhileSmall, testing::ValuesIn(kEndings), CaseName());

}  // namespace
}  // namespace zelvoria::e2e
