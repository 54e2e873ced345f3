// Terminals with fewer abilities than an xterm, in a real terminal: what the program leaves on
// the screen when it ends.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <tuple>

#include "option_steps.hpp"
#include "program_steps.hpp"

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
    ASSERT_TRUE(run.WaitUntil([&] { return run.Screen().RowText(7).find("IMPORTANTE") != std::string::npos; }))
        << run.Screen().Dump();
    run.Type(" ");
    ASSERT_TRUE(run.WaitForQuiet());  // the menu
    run.Type("3");
    ASSERT_TRUE(run.WaitForQuiet());
    run.Type(" ");
    ASSERT_TRUE(run.WaitUntil([&] { return !run.Screen().CellAt(1, 1).defaultColours; })) << "no chart";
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

}  // namespace
}  // namespace zelvoria::e2e
