// The program started off a terminal, and with arguments.

#include <gtest/gtest.h>

#include <algorithm>

#include "program_steps.hpp"

namespace zelvoria::e2e {
namespace {

bool HasEscape(const std::string& bytes) { return bytes.find('\x1b') != std::string::npos; }

// One line: text, then a single line end.
testing::AssertionResult IsOneLine(const std::string& text) {
    if (text.size() > 1 && text.back() == '\n' &&
        std::count(text.begin(), text.end(), '\n') == 1) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "not one line: \"" << text << "\"";
}

// Started with `options` (standard error a pipe), the program ends at once with status 1 and one
// line on standard error that begins with `start`, having written nothing on the terminal and
// left its modes alone.
testing::AssertionResult RefusedWithOneLine(LaunchOptions options, std::string_view start) {
    options.stderrIsPipe = true;
    TerminalRun run(options);
    const auto exit = run.WaitForExit();
    if (!exit) return testing::AssertionFailure() << "still running";
    const std::string& errors = run.Session().StderrPipeText();
    if (exit->ShellStatus() != 1) return testing::AssertionFailure() << exit->Describe() << ", " << errors;
    if (auto line = IsOneLine(errors); !line) return line;
    if (!errors.starts_with(start)) return testing::AssertionFailure() << "standard error: " << errors;
    if (HasEscape(run.Session().StdoutPipeText())) return testing::AssertionFailure() << "escapes on standard output";
    if (!run.Output().empty()) return testing::AssertionFailure() << "written on the terminal: " << run.Output();
    if (run.Session().TerminalModes() != run.Session().InitialTerminalModes()) {
        return testing::AssertionFailure() << "terminal modes changed";
    }
    return testing::AssertionSuccess();
}

struct Streams {
    const char* name;
    bool stdinIsPipe;
    bool stdoutIsPipe;
};

void PrintTo(const Streams& streams, std::ostream* out) { *out << streams.name; }

class NotATerminal : public testing::TestWithParam<Streams> {};

TEST_P(NotATerminal, OneLineOnStandardErrorAndStatusOne) {
    LaunchOptions options;
    options.stdinIsPipe = GetParam().stdinIsPipe;
    options.stdoutIsPipe = GetParam().stdoutIsPipe;
    EXPECT_TRUE(RefusedWithOneLine(options, "zelvoria: necesita un terminal"));
}

INSTANTIATE_TEST_SUITE_P(Streams, NotATerminal,
                         testing::Values(Streams{"InputFromAPipe", true, false},
                                         Streams{"OutputToAPipe", false, true},
                                         Streams{"BothPipes", true, true}),
                         CaseName());

struct Invocation {
    const char* name;
    std::vector<std::string> arguments;
    int status;
};

void PrintTo(const Invocation& invocation, std::ostream* out) { *out << invocation.name; }

class CommandLine : public testing::TestWithParam<Invocation> {};

// Each ends at once: a text on standard output for 0, a usage line on standard error for 2;
// no screen is drawn either way.
TEST_P(CommandLine, PrintsAndEndsWithItsStatus) {
    LaunchOptions options;
    options.arguments = GetParam().arguments;
    options.stderrIsPipe = true;
    TerminalRun run(options);
    const auto exit = run.WaitForExit();
    ASSERT_TRUE(exit) << "still running";
    EXPECT_EQ(exit->ShellStatus(), GetParam().status) << exit->Describe();
    EXPECT_FALSE(HasEscape(run.Output())) << "escape sequences on the terminal";
    if (GetParam().status == 0) {
        EXPECT_FALSE(run.Output().empty()) << "nothing printed";
        EXPECT_EQ(run.Session().StderrPipeText(), "");
    } else {
        EXPECT_TRUE(IsOneLine(run.Session().StderrPipeText()));
    }
    EXPECT_EQ(run.Session().TerminalModes(), run.Session().InitialTerminalModes());
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    testing::Values(Invocation{"Version", {"--version"}, 0}, Invocation{"Help", {"--help"}, 0},
                    Invocation{"UnknownOption", {"--colour"}, 2},
                    Invocation{"Operand", {"1"}, 2},
                    Invocation{"HelpWithAnExtra", {"--help", "x"}, 2}),
    CaseName());

// Standard output that refuses what is written (a full disk): the text is not there, so the
// program says so and fails.
class FailedOutput : public testing::TestWithParam<const char*> {};

TEST_P(FailedOutput, OneLineOnStandardErrorAndStatusOne) {
    LaunchOptions options;
    options.arguments = {GetParam()};
    options.stdoutPath = "/dev/full";
    EXPECT_TRUE(RefusedWithOneLine(options, "zelvoria: no se ha podido escribir"));
}

INSTANTIATE_TEST_SUITE_P(ToDevFull, FailedOutput, testing::Values("--help", "--version"),
                         [](const auto& test) { return std::string(test.param + 2); });

struct TerminalType {
    const char* name;
    const char* term;
};

void PrintTo(const TerminalType& type, std::ostream* out) { *out << type.name; }

class UnusableTerminal : public testing::TestWithParam<TerminalType> {};

// Refused before anything is drawn, with the one line in Spanish that names the terminal type.
TEST_P(UnusableTerminal, IsRefusedWithOneLineAndStatusOne) {
    LaunchOptions options;
    options.environment = {{"TERM", GetParam().term}};
    EXPECT_TRUE(RefusedWithOneLine(
        options, "zelvoria: no se puede manejar el terminal (TERM=" + std::string(GetParam().term) + ")"));
}

INSTANTIATE_TEST_SUITE_P(Types, UnusableTerminal,
                         testing::Values(TerminalType{"NoDescription", "no-such-terminal"},
                                         TerminalType{"NoCursorAddressing", "dumb"}),
                         CaseName());

}  // namespace
}  // namespace zelvoria::e2e
