// Ctrl+C in a real terminal: at every kind of wait the run ends at once, with status 130, with
// nothing more written and the terminal given back; no other key is needed.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <tuple>

#include "option_screens.hpp"
#include "option_steps.hpp"
#include "program_steps.hpp"
#include "reflex_screens.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

struct Place {
    const char* name;
    std::function<testing::AssertionResult(TerminalRun&)> reach;
    // The sweep goes on writing its bar until the interruption reaches it.
    bool writesMeanwhile = false;
};

struct Interrupt {
    const char* name;
    std::function<void(TerminalRun&)> send;
};

testing::AssertionResult ReachVisionInstructions(TerminalRun& run) {
    if (auto menu = ReachMenu(run); !menu) return menu;
    run.Type("3");
    return run.WaitForScreen(VisionInstructionsScreen());
}

// Every kind of wait: for a key (notice, menu, instructions, chart, the answer of a trial), a
// pause (the ready pause, the refusal of the results table) and the tone queue (the sweep).
const Place kPlaces[] = {
    {"Notice", [](TerminalRun& run) { return run.WaitForScreen(NoticeScreen()); }},
    {"Menu", [](TerminalRun& run) { return ReachMenu(run); }},
    {"VisionInstructions", ReachVisionInstructions},
    {"VisionChart",
     [](TerminalRun& run) {
         if (auto instructions = ReachVisionInstructions(run); !instructions) return instructions;
         run.Type(" ");
         return run.WaitForScreen(VisionChartScreen());
     }},
    {"ResultsRefusalPause",
     [](TerminalRun& run) {
         if (auto menu = ReachMenu(run); !menu) return menu;
         run.Type("4");
         return run.WaitForScreen(RefusalScreen());
     }},
    {"ReflexReadyPause",
     [](TerminalRun& run) {
         if (auto menu = ReachMenu(run); !menu) return menu;
         return StartReflexRun(run);
     }},
    {"ReflexTrialAnswer",  // the first trial of a run is always visual, at row 11, column 9
     [](TerminalRun& run) {
         if (auto menu = ReachMenu(run); !menu) return menu;
         if (auto ready = StartReflexRun(run); !ready) return ready;
         return run.WaitForScreen(StimulusBlockScreen(11, 9), milliseconds(5000));
     }},
    {"HearingSweep",
     [](TerminalRun& run) {
         if (auto menu = ReachMenu(run); !menu) return menu;
         return StartSweep(run, 3);
     },
     true},
};

const Interrupt kInterrupts[] = {
    {"CtrlC", [](TerminalRun& run) { run.Screen().TypeCharacter(U'c', VTERM_MOD_CTRL); }},
    {"Sigint", [](TerminalRun& run) { run.Signal(SIGINT); }},
};

void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }
void PrintTo(const Interrupt& interrupt, std::ostream* out) { *out << interrupt.name; }

class Interruption : public testing::TestWithParam<std::tuple<Place, Interrupt>> {};

TEST_P(Interruption, EndsTheRunAtOnce) {
    const auto& [place, interrupt] = GetParam();
    LaunchOptions options;
    options.stderrIsPipe = true;  // where a machine without sound hears of it, after the end
    TerminalRun run(options);
    ASSERT_TRUE(place.reach(run));
    const std::size_t mark = run.Output().size();
    interrupt.send(run);
    if (place.writesMeanwhile) EXPECT_TRUE(EndsWith(run, 130));
    else EXPECT_TRUE(EndsWritingNothing(run, mark, 130));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWait, Interruption, testing::Combine(testing::ValuesIn(kPlaces), testing::ValuesIn(kInterrupts)),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + std::get<1>(test.param).name;
    });

}  // namespace
}  // namespace zelvoria::e2e
