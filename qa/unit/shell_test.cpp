// The program shell on the simulated platform: the notice, the menu and its dispatch.

#include <gtest/gtest.h>

#include <vector>

#include "console/console.hpp"
#include "console/run_ended.hpp"
#include "console/sim_platform.hpp"
#include "screen_model_check.hpp"
#include "scripted_user.hpp"
#include "shell/main_menu.hpp"
#include "shell/program.hpp"
#include "shell_screens.hpp"

namespace zelvoria {
namespace {

using qa::MenuScreen;
using qa::NoticeScreen;
using qa::ScreenIs;
using qa::ScriptedUser;

constexpr const char* kMaker = "Zelvoria Team 2026";

// console and user both refer to sim, so it is declared first: built before them and destroyed
// after.
struct Shell {
    SimPlatform sim;
    Console console{sim, sim.Speaker()};
    ScriptedUser user{sim};
};

TEST(Shell, ShowsTheNoticeThenTheMenuAndEndsOnZero) {
    Shell shell;
    shell.user.Sees(NoticeScreen()).Press("x").Sees(MenuScreen(kMaker)).Press("0");
    EXPECT_EQ(RunProgram(shell.console), 0);
    EXPECT_TRUE(shell.user.FinishedTheScript());
    EXPECT_EQ(shell.user.KeyRequests(), 2);
    // "0" leaves the screen cleared to black and empty, in yellow on black.
    EXPECT_TRUE(ScreenIs(shell.sim.Presented(), qa::ExpectedScreen(PcColor::Black)));
    // ScreenIs compares cells and a described cursor but not the pen, so the colour in force is
    // checked separately.
    EXPECT_EQ(shell.sim.Presented().Pen().foreground, PcColor::Yellow);
}

TEST(Shell, TheKeyThatEndsTheNoticeIsNeverAMenuChoice) {
    for (const char* choice : {"0", "1", "2", "3", "4"}) {
        SCOPED_TRACE(choice);
        Shell shell;
        shell.user.Sees(NoticeScreen()).Press(choice).Sees(MenuScreen(kMaker)).Press("0");
        EXPECT_EQ(RunProgram(shell.console), 0);
        EXPECT_TRUE(shell.user.FinishedTheScript());
        // Two requests show that the menu asked anew; had the notice's "0" been passed on, the run
        // would have ended after one.
        EXPECT_EQ(shell.user.KeyRequests(), 2);
    }
}

TEST(Shell, AKeyTypedWhileTheMenuIsDrawnIsActedOnAtOnce) {
    Shell shell;
    // Both keys are queued before the run: "x" ends the notice and "0" the menu, which is why no
    // request is counted.
    shell.sim.Press("x");
    shell.sim.Press("0");
    EXPECT_EQ(RunProgram(shell.console), 0);
    EXPECT_EQ(shell.user.KeyRequests(), 0);  // neither screen had to wait
}

TEST(Shell, EveryKeyThatIsNoChoiceRedrawsTheMenu) {
    // "00" must not pass for "0": the choice is the whole key text, not its first character.
    const std::vector<KeyText> others = {ExtendedKey(59), ExtendedKey(72), "a", " ", "\r", "\x1b",
                                         ExtendedKey(30), OrdinaryKey(164), "5", "00"};
    Shell shell;
    shell.user.Sees(NoticeScreen()).Press("x");
    for (const KeyText& key : others) shell.user.Sees(MenuScreen(kMaker)).Press(key);
    shell.user.Sees(MenuScreen(kMaker)).Press("0");
    EXPECT_EQ(RunProgram(shell.console), 0);
    EXPECT_TRUE(shell.user.FinishedTheScript());
    // One request for the notice, one for each of the ten other keys and one for the final "0":
    // twelve.
    EXPECT_EQ(shell.user.KeyRequests(), static_cast<int>(others.size()) + 2);
}

TEST(Shell, TheMenuIsDrawnOnBlackWhateverColoursTheLastScreenLeft) {
    Shell shell;
    // MainMenu is called directly, so the script starts without the notice.
    shell.user.Sees(MenuScreen(kMaker)).Press("0");
    shell.console.SetColor(PcColor::Black, PcColor::LightGrey);
    shell.console.ClearScreen();
    RunResults results;
    MainMenu(shell.console, results);
    EXPECT_TRUE(shell.user.FinishedTheScript());
    EXPECT_EQ(shell.user.KeyRequests(), 1);
}

TEST(Shell, EndingWaitsForQueuedTonesToSound) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    sim.Press("x");
    sim.Press("0");
    console.Tone(Hertz(440), ClockTicks(10));
    EXPECT_EQ(RunProgram(console), 0);
    // Virtual time makes this exact: with both keys already typed, the run has to return at the
    // very end of the last tone, neither earlier nor later.
    EXPECT_EQ(sim.Now(), sim.Tones().back().end);
}

TEST(Shell, CtrlBreakAtTheMenuEndsTheRunAtOnceWithStatus130) {
    Shell shell;
    shell.user.Sees(NoticeScreen()).Press("x").Sees(MenuScreen(kMaker));
    // The break comes before the key at 2000, and the script presses nothing at the menu, so only
    // the break can end that wait.
    shell.sim.BreakAt(PitInstant{1000});
    shell.sim.PressAt(PitInstant{2000}, "a");
    try {
        RunProgram(shell.console);
        // Reached only if RunProgram returns normally instead of letting RunEnded pass through.
        FAIL() << "the run went on after Ctrl+Break";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.exitStatus, 130);
    }
    EXPECT_TRUE(shell.user.FinishedTheScript());
    // It ended in the menu's wait, at the break, with the menu as it was and the key not taken.
    EXPECT_EQ(shell.sim.Now(), PitInstant{1000});
    EXPECT_EQ(shell.sim.PendingScriptedKeys(), 1u);
    EXPECT_TRUE(ScreenIs(shell.console.GetScreen(), MenuScreen(kMaker)));
}

}  // namespace
}  // namespace zelvoria
