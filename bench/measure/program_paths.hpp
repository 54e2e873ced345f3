#pragma once
// Ways through the real program to the screens that are measured, each step a key sent once the
// screen before it has been drawn whole (the program's output has gone quiet). Each returns the
// screen updates of its last step, pieces of one update joined.

#include <vector>

#include "measure/program_driver.hpp"

namespace zelvoria::bench {

// Quiet long enough to tell a finished screen from one still being drawn, pauses of one tick
// between updates included.
inline constexpr milliseconds kScreenQuiet{150};
// Pieces of one screen update come closer together than this.
inline constexpr milliseconds kUpdateGap{5};

std::vector<OutputChunk> ReachNotice(ProgramDriver& program);
std::vector<OutputChunk> NoticeToMenu(ProgramDriver& program);
// Menu, "3", the instructions, a key: the eye chart.
std::vector<OutputChunk> MenuToChart(ProgramDriver& program);

struct HearingRun {
    std::vector<OutputChunk> sweep;  // the updates of the sweep, the first with the prompt above it
    std::vector<OutputChunk> table;  // the results table: top and first glyph, one glyph each, rest
};
// Menu, "2", the instructions, the test screen, a sweep of `sweepFor`, the key that stops it, the
// result, back to the menu, "4": the results table with its bar.
HearingRun MenuToResultsTable(ProgramDriver& program, milliseconds sweepFor);

}  // namespace zelvoria::bench
