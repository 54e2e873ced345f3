#include "program_steps.hpp"

#include "shell_screens.hpp"

namespace zelvoria::e2e {

testing::AssertionResult ReachMenu(TerminalRun& run) {
    if (auto notice = run.WaitForScreen(NoticeScreen()); !notice) {
        return testing::AssertionFailure() << "notice: " << notice.message();
    }
    run.Type(" ");
    if (auto menu = run.WaitForScreen(MenuScreen(MakerNotice())); !menu) {
        return testing::AssertionFailure() << "menu after the notice: " << menu.message();
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult SettlesOnMenu(TerminalRun& run) {
    if (!run.WaitForQuiet()) return testing::AssertionFailure() << "output never stops";
    if (run.Session().Exit()) {
        return testing::AssertionFailure()
               << "the program ended: " << run.Session().Exit()->Describe() << "\n"
               << run.Screen().Dump();
    }
    return run.WaitForScreen(MenuScreen(MakerNotice()), milliseconds(0));
}

testing::AssertionResult EndsWith(TerminalRun& run, int shellStatus) {
    const auto exit = run.WaitForExit();
    if (!exit) {
        return testing::AssertionFailure() << "still running; shown:\n" << run.Screen().Dump();
    }
    if (exit->ShellStatus() != shellStatus) {
        return testing::AssertionFailure()
               << "ended with " << exit->Describe() << ", not status " << shellStatus;
    }
    return run.TerminalGivenBack();
}

testing::AssertionResult QuitFromMenu(TerminalRun& run) {
    run.Type("0");
    return EndsWith(run, 0);
}

}  // namespace zelvoria::e2e
