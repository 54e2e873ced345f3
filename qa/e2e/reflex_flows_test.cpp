// A reflex run cancelled by premature presses, in a real terminal.

#include <gtest/gtest.h>

#include "option_screens.hpp"
#include "option_steps.hpp"
#include "program_steps.hpp"
#include "reflex_screens.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

// Long enough for the two-second pause after a warning and the warning sweep that follows.
constexpr milliseconds kWarningDeadline{4000};

TEST(ReflexFlow, FourthPrematurePressCancelsTheRunAndStoresNothing) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    ASSERT_TRUE(StartReflexRun(run));
    // The program writes nothing while it pauses: a key now comes during the ready pause.
    ASSERT_TRUE(run.WaitForQuiet());
    run.Type("x");
    for (int warning = 1; warning <= 3; ++warning) {
        SCOPED_TRACE("warning " + std::to_string(warning));
        // The trial clears the screen, finds the key waiting, and warns.
        ASSERT_TRUE(run.WaitUntil([&] { return IsEmpty(run.Screen()); }, kWarningDeadline))
            << run.Screen().Dump();
        ASSERT_TRUE(run.WaitForScreen(WarningScreen(), kWarningDeadline));
        // Then it pauses two seconds, and the key comes during that pause.
        ASSERT_TRUE(run.WaitForQuiet());
        run.Type("x");
    }
    // The fourth warning is replaced by the cancel screen at once; it waits for a new key.
    ASSERT_TRUE(SettlesOn(run, CancelScreen(), kWarningDeadline));
    run.Type("y");
    ASSERT_TRUE(SettlesOnMenu(run));

    run.Type("4");
    EXPECT_TRUE(run.WaitForScreen(RefusalScreen()));
    EXPECT_TRUE(run.WaitForScreen(MenuScreen(MakerNotice()), kRefusalDeadline));
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

}  // namespace
}  // namespace zelvoria::e2e
