// Terminals with fewer abilities than an xterm, in a real terminal: what the program leaves on
// the screen when it ends or is suspended.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <tuple>

#include "option_steps.hpp"
#include "process_tree.hpp"
#include "program_steps.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

// Every cell blank and in the terminal's own colours.
testing::AssertionResult ClearedInDefaultColours(const VtermScreen& screen) {
    for (int row = 1; row <= screen.Rows(); ++row) {
        for (int column = 1; column <= screen.Columns(); ++column) {
            const ScreenCell cell = screen.CellAt(row, column);
            if (cell.glyph != U' ' || !cell.defaultColours) {
                return testing::AssertionFailure() << "cell " << row << "," << column << " left:\n" << screen.Dump();
            }
        }
    }
    return testing::AssertionSuccess();
}

struct Way {
    const char* name;
    std::function<void(TerminalRun&)> end;
    int shellStatus;
};

void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

class WithoutAlternateScreen : public testing::TestWithParam<std::tuple<const char*, Way>> {};

// The chart paints every cell light grey (reversed on a terminal without colours); the shell's
// prompt must not come back over it.
TEST_P(WithoutAlternateScreen, TheEndLeavesTheScreenCleared) {
    const auto& [term, way] = GetParam();
    LaunchOptions options;
    options.environment = {{"TERM", term}};
    options.stderrIsPipe = true;  // where a machine without sound hears of it, after the end
    TerminalRun run(options);
    ASSERT_TRUE(ReachEyeChartInAnyColours(run));
    way.end(run);
    const auto exit = run.WaitForExit();
    ASSERT_TRUE(exit) << "still running";
    EXPECT_EQ(exit->ShellStatus(), way.shellStatus) << exit->Describe();
    EXPECT_TRUE(ClearedInDefaultColours(run.Screen()));
    EXPECT_TRUE(run.TerminalGivenBack());
}

const Way kWays[] = {
    {"CtrlC", [](TerminalRun& run) { run.Screen().TypeCharacter(U'c', VTERM_MOD_CTRL); }, 130},
    {"Sigterm", [](TerminalRun& run) { run.Signal(SIGTERM); }, 128 + SIGTERM},
    {"MenuZero",
     [](TerminalRun& run) {
         run.Type(" ");  // the chart gives way to the menu
         ASSERT_TRUE(run.WaitForQuiet());
         run.Type("0");
     },
     0},
};

INSTANTIATE_TEST_SUITE_P(Terminals, WithoutAlternateScreen,
                         testing::Combine(testing::Values("linux", "vt100"), testing::ValuesIn(kWays)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param)) + std::get<1>(test.param).name;
                         });

// GNU screen ignores the alternate screen unless told otherwise (`altscreen on`): a description
// with one (TERM=xterm-256color here) is no promise that the shell's screen comes back.
class IgnoringTheAlternateScreen : public testing::TestWithParam<Way> {};

TEST_P(IgnoringTheAlternateScreen, TheEndLeavesTheScreenCleared) {
    LaunchOptions options;
    options.stderrIsPipe = true;  // where a machine without sound hears of it, after the end
    TerminalRun run(options, {.alternateScreen = false});
    ASSERT_TRUE(ReachEyeChartInAnyColours(run));
    GetParam().end(run);
    const auto exit = run.WaitForExit();
    ASSERT_TRUE(exit) << "still running";
    EXPECT_EQ(exit->ShellStatus(), GetParam().shellStatus) << exit->Describe();
    EXPECT_TRUE(ClearedInDefaultColours(run.Screen()));
    EXPECT_TRUE(run.TerminalGivenBack());
}

INSTANTIATE_TEST_SUITE_P(Ends, IgnoringTheAlternateScreen, testing::ValuesIn(kWays), CaseName());

// Blank and in the terminal's own colours but for the job-control shell's report of the stop.
testing::AssertionResult ClearedButForTheShellsReport(const VtermScreen& screen) {
    for (int row = 1; row <= screen.Rows(); ++row) {
        if (screen.RowText(row).find("Stopped") != std::string::npos) continue;
        for (int column = 1; column <= screen.Columns(); ++column) {
            const ScreenCell cell = screen.CellAt(row, column);
            if (cell.glyph != U' ' || !cell.defaultColours) {
                return testing::AssertionFailure() << "cell " << row << "," << column << " left:\n" << screen.Dump();
            }
        }
    }
    return testing::AssertionSuccess();
}

// Ctrl+Z needs a job-control shell around the program, as a user has.
TEST(IgnoringTheAlternateScreen, CtrlZLeavesTheScreenClearedAndResumingRepaints) {
    LaunchOptions options;
    options.program = "/bin/bash";
    options.arguments = {"-c", "set -m; \"$0\"; read line; fg", std::string(ProgramPath())};
    TerminalRun run(options, {.alternateScreen = false});
    ASSERT_TRUE(ReachMenu(run));
    const auto program = FindDescendant(run.Session().Pid(), "zelvoria");
    ASSERT_TRUE(program) << "no program under the shell";
    run.Screen().TypeCharacter(U'z', VTERM_MOD_CTRL);
    ASSERT_TRUE(run.WaitUntil([&] { return ProcessState(*program) == 'T' && run.TerminalGivenBack(); }))
        << "not suspended (state " << ProcessState(*program) << "):\n" << run.Screen().Dump();
    // The shell writes its report after the stop: wait for it, so that nothing is still coming.
    ASSERT_TRUE(run.WaitUntil([&] { return run.Screen().Dump().find("Stopped") != std::string::npos; }))
        << run.Screen().Dump();
    EXPECT_TRUE(ClearedButForTheShellsReport(run.Screen()));
    run.Type("\r");
    ASSERT_TRUE(run.WaitForScreen(MenuScreen(MakerNotice())));
    EXPECT_TRUE(QuitFromMenu(run));
    EXPECT_TRUE(ClearedInDefaultColours(run.Screen()));
}

}  // namespace
}  // namespace zelvoria::e2e
