// Signals, suspension, garbage input and window changes: nothing lost, the terminal given back.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>
#include <string>

#include "option_screens.hpp"
#include "process_tree.hpp"
#include "program_steps.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

class EndingSignal : public testing::TestWithParam<int> {};

// At the chart, which paints the whole screen grey: a terminal left as the program had it would
// show. The run ends as the signal would have ended it without the program: killed by it.
TEST_P(EndingSignal, GivesTheTerminalBackThenEndsByThatSignal) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    run.Type("3");
    ASSERT_TRUE(run.WaitForScreen(VisionInstructionsScreen()));
    run.Type(" ");
    ASSERT_TRUE(run.WaitForScreen(VisionChartScreen()));
    run.Signal(GetParam());
    const auto exit = run.WaitForExit();
    ASSERT_TRUE(exit) << "still running after signal " << GetParam();
    EXPECT_FALSE(exit->exited) << exit->Describe();
    EXPECT_EQ(exit->code, GetParam()) << exit->Describe();
    EXPECT_TRUE(run.TerminalGivenBack());
}

// Every signal whose default action ends the process, but SIGINT (Ctrl+C, status 130) and SIGKILL,
// which no program can catch.
INSTANTIATE_TEST_SUITE_P(AtTheChart, EndingSignal,
                         testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                                         SIGXFSZ, SIGVTALRM, SIGPROF, SIGTRAP, SIGSYS, SIGPWR,
                                         SIGSTKFLT, SIGPIPE, SIGIO, SIGRTMIN, SIGRTMAX),
                         [](const auto& test) {
                             if (test.param == SIGRTMIN) return std::string("RTMIN");
                             if (test.param == SIGRTMAX) return std::string("RTMAX");
                             return std::string(sigabbrev_np(test.param));
                         });

struct Launch {
    const char* name;
    const char* shell;    // the user's job-control shell
    const char* command;  // how it starts the program, "$0"
};

void PrintTo(const Launch& launch, std::ostream* out) { *out << launch.name; }

class Suspend : public testing::TestWithParam<Launch> {};

// Suspending needs a job-control shell around the program, as a user has: it runs the program,
// waits for a line once the program has stopped, then brings it back to the foreground, three
// times. Started from a script, the program hears of Ctrl+Z only after the script has stopped
// and the shell has taken the terminal back.
TEST_P(Suspend, CtrlZGivesTheTerminalBackAndResumingRepaintsTheMenu) {
    LaunchOptions options;
    options.program = GetParam().shell;
    // Unrolled: a shell leaves a loop whose job stops.
    options.arguments = {"-c",
                         std::string("set -m; ") + GetParam().command +
                             "; read line; fg; read line; fg; read line; fg",
                         std::string(ProgramPath())};
    TerminalRun run(options);  // standard error too on the terminal: the shell's job control needs it
    ASSERT_TRUE(ReachMenu(run));
    const auto program = FindDescendant(run.Session().Pid(), "zelvoria");
    ASSERT_TRUE(program) << "no program under the shell";
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        run.Screen().TypeCharacter(U'z', VTERM_MOD_CTRL);
        ASSERT_TRUE(run.WaitUntil([&] { return ProcessState(*program) == 'T' && run.TerminalGivenBack(); }))
            << "not suspended (state " << ProcessState(*program) << "):\n" << run.Screen().Dump()
            << run.TerminalGivenBack().message();
        run.Type("\r");
        ASSERT_TRUE(run.WaitForScreen(MenuScreen(MakerNotice())));
        ASSERT_TRUE(SettlesOnMenu(run));
    }
    EXPECT_TRUE(QuitFromMenu(run));
}

// sh -c '"$0"; :' is what a one-line "#!/bin/sh" script does: sh waits for the program
// (the ':' keeps sh from handing itself over to it).
INSTANTIATE_TEST_SUITE_P(JobControl, Suspend,
                         testing::Values(Launch{"FromBash", "/bin/bash", "\"$0\""},
                                         Launch{"FromAScriptUnderBash", "/bin/bash", "sh -c '\"$0\"; :' \"$0\""},
                                         Launch{"FromAScriptUnderSh", "/bin/sh", "sh -c '\"$0\"; :' \"$0\""}),
                         CaseName());

// Random bytes with no digit, and none of the bytes a terminal in its usual modes turns into a
// signal or flow control (Ctrl+C, Ctrl+\, Ctrl+Z, Ctrl+Q, Ctrl+S).
std::string RandomBytes() {
    std::mt19937 generator(20260101);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes;
    while (bytes.size() < 3000) {
        const int value = byte(generator);
        if ((value >= '0' && value <= '9') || value == 0x03 || value == 0x1C || value == 0x1A ||
            value == 0x11 || value == 0x13) {
            continue;
        }
        // ESC O p to ESC O y are the keypad's digits in application mode: real digit keys.
        if (value >= 'p' && value <= 'y' && bytes.size() >= 2 && bytes.back() == 'O' &&
            bytes[bytes.size() - 2] == '\x1b') {
            continue;
        }
        bytes += static_cast<char>(value);
    }
    return bytes + "z";
}

std::string Repeated(std::string_view text, int count) {
    std::string repeated;
    for (int index = 0; index < count; ++index) repeated += text;
    return repeated;
}

struct Burst {
    const char* name;
    std::string bytes;
};

void PrintTo(const Burst& burst, std::ostream* out) { *out << burst.name; }

class Garbage : public testing::TestWithParam<Burst> {};

TEST_P(Garbage, AtTheMenuLeavesTheMenuExactAndZeroStillEnds) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    run.SendBytes(GetParam().bytes);
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

const Burst kBursts[] = {
    {"RandomBytes", RandomBytes()},
    // Overlong forms (of '/', '0' and '1'), stray continuation bytes, cut sequences, surrogates,
    // code points past U+10FFFF, bytes never used in UTF-8.
    {"InvalidUtf8",
     "\xC0\xAF\xC0\xB0\xE0\x80\xB1\xF0\x80\x80\xB0\x80\xBF\xBF\xE2\x82x\xED\xA0\x80\xED\xBF\xBF"
     "\xF4\x90\x80\x80\xF8\x88\x80\x80\x80\xFE\xFF\xC3z"},
    {"BrokenEscapes",
     "\x1b[\x1b[?\x1b[[\x1b[;;H\x1bO\x7f\x1b\x1b\x1b[>c\x1b]title\x07\x1bPdata\x1b\\\x1b[?$z"
     "\x1b[\x01\x1bOz\x1b[~\x1b\x7f\x1b[;;;~q"},
    {"OverlongEscapes", "\x1b[" + Repeated(";", 600) + "A" + "\x1b[" + Repeated("?", 300) + "m" +
                            "\x1b]" + Repeated("x", 800) + "\x07" + "q"},
    {"OverlongEscapesWithParameters",
     "\x1b[" + Repeated("0;", 300) + "m" + "\x1b[" + Repeated("1", 400) + "~" + "q"},
    {"MouseReportsX10", "\x1b[M *%\x1b[M#*%\x1b[M`*%\x1b[Ma*%"},
    {"MouseReportsSgr", "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<64;40;12M\x1b[<35;79;24M"},
    {"BracketedPaste", "\x1b[200~Hola, esto es un texto pegado sin cifras.\r\nOtra linea\x1b[201~"},
};

INSTANTIATE_TEST_SUITE_P(AtTheMenu, Garbage, testing::ValuesIn(kBursts),
                         CaseName());

// True when some cell shows a glyph the menu has not at that place: the program wrote there.
bool ShowsSomethingElseThanTheMenu(const VtermScreen& screen) {
    const ExpectedScreen menu = MenuScreen(MakerNotice());
    for (int row = 1; row <= screen.Rows(); ++row) {
        for (int column = 1; column <= screen.Columns(); ++column) {
            const char32_t glyph = screen.CellAt(row, column).glyph;
            if (glyph != U' ' && glyph != menu.At(row, column).glyph) return true;
        }
    }
    return false;
}

struct WindowSize {
    int rows;
    int columns;
};

void PrintTo(const WindowSize& size, std::ostream* out) {
    *out << size.columns << "x" << size.rows;
}

class SmallWindow : public testing::TestWithParam<WindowSize> {};

TEST_P(SmallWindow, AsksForALargerOneAndTheMenuComesBackWhole) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    run.Resize(GetParam().rows, GetParam().columns);
    EXPECT_TRUE(run.WaitUntil([&] { return ShowsSomethingElseThanTheMenu(run.Screen()); }))
        << "no request for a larger window:\n" << run.Screen().Dump();
    run.Resize(25, 80);
    EXPECT_TRUE(run.WaitForScreen(MenuScreen(MakerNotice())));
    EXPECT_TRUE(QuitFromMenu(run));
}

INSTANTIATE_TEST_SUITE_P(AtTheMenu, SmallWindow,
                         testing::Values(WindowSize{24, 80}, WindowSize{25, 79},
                                         WindowSize{12, 40}),
                         [](const auto& test) {
                             return std::to_string(test.param.columns) + "x" +
                                    std::to_string(test.param.rows);
                         });

TEST(LargeWindow, KeepsTheMenuInTheTopLeftCorner) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    run.Resize(40, 120);
    EXPECT_TRUE(run.WaitForScreen(MenuScreen(MakerNotice())));
    EXPECT_TRUE(SettlesOnMenu(run));
    run.Resize(25, 80);
    EXPECT_TRUE(run.WaitForScreen(MenuScreen(MakerNotice())));
    EXPECT_TRUE(QuitFromMenu(run));
}

}  // namespace
}  // namespace zelvoria::e2e
