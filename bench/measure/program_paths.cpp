/*
 * Moves the program from screen to screen by sending a key and reading until its output goes
 * quiet, the sign that the next key may follow. Nothing checks which screen is showing, so each
 * function must be called from the one it starts at.
 */
#include "measure/program_paths.hpp"

namespace zelvoria::bench {

namespace {

std::vector<OutputChunk> Step(ProgramDriver& program, const char* key) {
    program.Send(key);
    return GroupUpdates(program.ReadUntilQuiet(kScreenQuiet), kUpdateGap);
}

}  // namespace

std::vector<OutputChunk> ReachNotice(ProgramDriver& program) {
    return GroupUpdates(program.ReadUntilQuiet(kScreenQuiet), kUpdateGap);
}

std::vector<OutputChunk> NoticeToMenu(ProgramDriver& program) { return Step(program, " "); }

std::vector<OutputChunk> MenuToChart(ProgramDriver& program) {
    Step(program, "3");
    return Step(program, " ");
}

HearingRun MenuToResultsTable(ProgramDriver& program, milliseconds sweepFor) {
    HearingRun run;
    Step(program, "2");
    Step(program, " ");
    // Sent without waiting for quiet, because the sweep is read for a set time; the next key
    // follows directly.
    program.Send(" ");
    run.sweep = GroupUpdates(program.ReadFor(sweepFor), kUpdateGap);
    Step(program, " ");
    Step(program, " ");
    run.table = Step(program, "4");
    return run;
}

}  // namespace zelvoria::bench
