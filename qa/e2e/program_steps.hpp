#pragma once
// Steps that many flows share: getting from the start to the menu, and leaving the program.

#include <gtest/gtest.h>

#include "terminal_run.hpp"

namespace zelvoria::e2e {

// The notice appears exactly, a space dismisses it, and the menu appears exactly.
testing::AssertionResult ReachMenu(TerminalRun& run);

// The program has dealt with what it was sent, still shows the exact menu and is still running.
testing::AssertionResult SettlesOnMenu(TerminalRun& run);

// The program ends within the deadline with this status (as a shell reports it) and gives the
// terminal back.
testing::AssertionResult EndsWith(TerminalRun& run, int shellStatus);

// "0" at the menu ends the run with status 0 and gives the terminal back.
testing::AssertionResult QuitFromMenu(TerminalRun& run);

}  // namespace zelvoria::e2e

namespace zelvoria::e2e {

// Names a parameterised case after its table entry's `name`.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& test) const {
        return test.param.name;
    }
};

}  // namespace zelvoria::e2e

namespace zelvoria::e2e {

// The program ends with this status and gives the terminal back, and of what it wrote after
// `outputMark` (a size of run.Output()) nothing is text: only the sequences that give the
// terminal back.
testing::AssertionResult EndsWritingNothing(TerminalRun& run, std::size_t outputMark, int shellStatus);

}  // namespace zelvoria::e2e
