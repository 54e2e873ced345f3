// Every end in plain words: a start short of stack or memory ends with one Spanish line and
// status 1 (never a fault), whatever the limit, and Ctrl+C ends the run on a terminal that is not
// the controlling one, where the key sends no signal to the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "option_screens.hpp"
#include "option_steps.hpp"
#include "program_steps.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

// The program under `limit` (a `ulimit` command), through sh, standard error a pipe.
LaunchOptions UnderLimit(const std::string& limit) {
    LaunchOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", limit + " && exec \"$0\"", std::string(ProgramPath())};
    options.stderrIsPipe = true;
    return options;
}

bool IsOneLine(const std::string& text) {
    return text.size() > 1 && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

// How a start under a limit went.
enum class Start { Refused, Ran, NotLoaded };

// Refused: status 1, one line of the program's, nothing on the terminal, its modes untouched.
// Ran: the menu, the refusal's beep (the sound system opened under the limit too) and "0", with
// status 0, the terminal given back and at most the sound's line. NotLoaded: the dynamic loader
// could not map the program's libraries, before any code of the program ran.
testing::AssertionResult StartsInPlainWords(const LaunchOptions& options, Start& start) {
    TerminalRun run(options);
    const auto early = run.WaitForExit(milliseconds{1500});
    const std::string& errors = run.Session().StderrPipeText();
    if (early) {
        if (early->ShellStatus() == 127 && errors.find("error while loading shared libraries") != std::string::npos) {
            start = Start::NotLoaded;
            return testing::AssertionSuccess();
        }
        start = Start::Refused;
        if (early->ShellStatus() != 1) return testing::AssertionFailure() << early->Describe() << ": " << errors;
        if (!IsOneLine(errors) || !errors.starts_with("zelvoria: ")) {
            return testing::AssertionFailure() << "not one line of the program's: \"" << errors << "\"";
        }
        if (!run.Output().empty()) return testing::AssertionFailure() << "written on the terminal";
        if (run.Session().TerminalModes() != run.Session().InitialTerminalModes()) {
            return testing::AssertionFailure() << "terminal modes changed";
        }
        return testing::AssertionSuccess();
    }
    start = Start::Ran;
    if (auto menu = ReachMenu(run); !menu) return menu;
    run.Type("4");
    if (auto refusal = run.WaitForScreen(RefusalScreen()); !refusal) return refusal;
    if (auto back = run.WaitForScreen(MenuScreen(MakerNotice()), kRefusalDeadline); !back) return back;
    if (auto quit = QuitFromMenu(run); !quit) return quit;
    const std::string& after = run.Session().StderrPipeText();
    if (!after.empty() && (!IsOneLine(after) || !after.starts_with("zelvoria: "))) {
        return testing::AssertionFailure() << "after the run: \"" << after << "\"";
    }
    return testing::AssertionSuccess();
}

struct StackLimit {
    const char* name;
    const char* limit;
    Start start;
};

void PrintTo(const StackLimit& limit, std::ostream* out) { *out << limit.name; }

class StackLimits : public testing::TestWithParam<StackLimit> {};

// A hard limit under what ncurses' reading of a description takes is refused; a soft one is
// raised and the run goes on. (Under 24 KB the shell itself faults before it starts the program.)
TEST_P(StackLimits, RefusedInOneLineOrRaised) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer's instrumented frames need more stack than a plain build's, more than the
    // program raises a small soft limit to; the plain and address-sanitized builds run this case.
    if (GetParam().start == Start::Ran && std::string_view(GetParam().limit).find("-S") != std::string_view::npos) {
        GTEST_SKIP() << "a raised soft stack limit is too small for ThreadSanitizer's frames";
    }
#endif
    Start start{};
    ASSERT_TRUE(StartsInPlainWords(UnderLimit(GetParam().limit), start));
    EXPECT_EQ(start, GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(Ulimit, StackLimits,
                         testing::Values(StackLimit{"Hard32", "ulimit -s 32", Start::Refused},
                                         StackLimit{"Hard128", "ulimit -s 128", Start::Refused},
                                         StackLimit{"Soft128", "ulimit -S -s 128", Start::Ran},
                                         StackLimit{"Hard8192", "ulimit -s 8192", Start::Ran}),
                         CaseName());

// Address space from too little for the libraries to plenty: every start is refused in one line or
// runs, and the sweep crosses from one to the other. Fine steps (a refusal is quick) up to the first
// run, through the narrow band just above the libraries where a start once faulted on its stack,
// wherever this machine's libraries put it; coarser ones after, across the limit under which the
// sound system is not tried (its libraries fault when an allocation fails).
TEST(MemoryLimits, EveryStepIsRefusedInOneLineOrRuns) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer's runtime reserves terabytes of address space for its shadow before the program
    // runs, so under any such limit the program never starts: nothing of the program's to judge.
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
    bool refused = false;
    bool ran = false;
    for (int kilobytes = 6000; kilobytes <= 130000; kilobytes += !ran ? 100 : kilobytes < 30000 ? 2000 : 10000) {
        SCOPED_TRACE("ulimit -v " + std::to_string(kilobytes));
        Start start{};
        ASSERT_TRUE(StartsInPlainWords(UnderLimit("ulimit -v " + std::to_string(kilobytes)), start));
        refused = refused || start == Start::Refused;
        ran = ran || start == Start::Ran;
    }
    EXPECT_TRUE(refused) << "no step was refused";
    EXPECT_TRUE(ran) << "no step ran";
}

// Started in a session of its own (`setsid -w`), the program's terminal is not its controlling
// one: the line discipline's SIGINT would go to the shell's session, so Ctrl+C comes in as its
// byte, and ends the run as the break.
TEST(NotTheControllingTerminal, CtrlCEndsTheRunWithStatus130) {
    LaunchOptions options;
    options.program = "/usr/bin/setsid";
    options.arguments = {"-w", std::string(ProgramPath())};
    TerminalRun run(options);
    ASSERT_TRUE(ReachMenu(run));
    run.Type("3");  // the vision test's instructions: a wait for a key
    ASSERT_TRUE(run.WaitForQuiet());
    run.Screen().TypeCharacter(U'c', VTERM_MOD_CTRL);
    EXPECT_TRUE(EndsWith(run, 130));
}

}  // namespace
}  // namespace zelvoria::e2e
