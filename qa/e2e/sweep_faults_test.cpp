// Signals in the middle of the hearing sweep, in a real terminal.

#include <gtest/gtest.h>

#include <csignal>

#include "option_screens.hpp"
#include "option_steps.hpp"
#include "program_steps.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

struct SweepSignal {
    const char* name;
    int signalNumber;
    int shellStatus;
};

void PrintTo(const SweepSignal& signal, std::ostream* out) { *out << signal.name; }

class SignalDuringTheSweep : public testing::TestWithParam<SweepSignal> {};

TEST_P(SignalDuringTheSweep, EndsTheRunAndGivesTheTerminalBack) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    ASSERT_TRUE(StartSweep(run, 5));
    run.Signal(GetParam().signalNumber);
    EXPECT_TRUE(EndsWith(run, GetParam().shellStatus));
}

// SIGINT is the interruption: status 130, where every other signal gives 128 and its number.
const SweepSignal kSweepSignals[] = {
    {"Sigterm", SIGTERM, 128 + SIGTERM},
    {"Sighup", SIGHUP, 128 + SIGHUP},
    {"Sigint", SIGINT, 130},
};

INSTANTIATE_TEST_SUITE_P(InTheSweep, SignalDuringTheSweep, testing::ValuesIn(kSweepSignals),
                         CaseName());

}  // namespace
}  // namespace zelvoria::e2e
