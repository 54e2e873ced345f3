// Dropouts in the hearing sweep on a busy machine: 15 s of it with busy loops on all but three
// cores, through the sound output the program opens and then through the server's own client given
// on the command line (fed the same sweep rendered ahead), both in this one run, each recorded at
// the private server's sink (qa/audio/sweep_dropouts.hpp). Run it through
// qa/audio/with_private_pulse.sh (bench/run.sh does, with pacat at a 100 ms latency).
// Usage: zelvoria_busy_dropouts [seconds] [-- CLIENT ARGS...]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "busy_cores.hpp"
#include "measure/figure_table.hpp"
#include "sweep_dropouts.hpp"

using namespace zelvoria;
using namespace zelvoria::bench;

namespace {

constexpr unsigned kFreeCores = 3;

void AddRow(FigureTable& table, const std::string& who, const SweepDropouts& sweep) {
    if (!sweep.recorded) {
        table.AddNote(who + ": nothing recorded");
        return;
    }
    table.AddValue("dropouts (silences of 2 ms or more): " + who, sweep.dropouts, Unit::Count, "0",
                   Met(sweep.dropouts == 0));
    table.AddValue("  longest of them", sweep.longestGapMs * 1e6, Unit::Milliseconds);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 15;
    std::vector<std::string> client;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            client.assign(argv + i + 1, argv + argc);
            break;
        }
        seconds = std::atof(argv[i]);
    }
    const char* sink = std::getenv("ZELVORIA_TEST_SINK");
    if (sink == nullptr) {
        std::fprintf(stderr, "run through qa/audio/with_private_pulse.sh\n");
        return 2;
    }
    FigureTable table;
    SweepDropouts program, reference;
    unsigned busyCount = 0;
    {
        const BusyCores busy(kFreeCores);
        busyCount = busy.Count();
        program = SweepThroughTheProgram(sink, seconds);
        if (!client.empty()) reference = SweepThroughCommand(sink, seconds, client);
    }
    std::string clientText;
    for (const std::string& word : client) clientText += (clientText.empty() ? "" : " ") + word;
    table.AddNote(std::to_string(static_cast<int>(seconds)) + " s of the hearing sweep, busy loops on " +
                  std::to_string(busyCount) + " cores; the program's sound client: " +
                  (program.figures.client.empty() ? "none" : program.figures.client) + ", hold " +
                  std::to_string(program.figures.longestHoldTicks) + " ticks, " +
                  std::to_string(program.figures.underflows) + " underflows");
    if (!program.closingLine.empty()) table.AddNote(program.closingLine);
    AddRow(table, "the program", program);
    if (!client.empty()) AddRow(table, clientText, reference);
    std::fputs(table.Markdown().c_str(), stdout);
    return 0;
}
