// The hearing sweep and the closing signal as heard, under a private server: the program's own
// routines run as the real-path test runs them (qa/audio/two_sweeps_run.hpp: two sweeps with the
// stream asleep between them, then the closing signal), several times. For each stretch the hold
// the output chose (whole ticks; one value throughout is the goal), the sweep's heard lag (each
// step's key test against the recorded onset of the tone two steps before; 0 is the goal) and the
// clicks' spacing in the recording. Run it through qa/audio/with_private_pulse.sh or
// with_private_pipewire.sh.
// Usage: zelvoria_sweep_figures [runs]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "measure/distribution.hpp"
#include "measure/figure_table.hpp"
#include "two_sweeps_run.hpp"

using namespace zelvoria;
using namespace zelvoria::bench;

namespace {

int TicksOf(PitDuration d) { return static_cast<int>(d.count / kPitPerTick); }

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    if (std::getenv("ZELVORIA_TEST_SINK") == nullptr) {
        std::fprintf(stderr, "run through qa/audio/with_private_pulse.sh or with_private_pipewire.sh\n");
        return 2;
    }
    std::vector<double> sweepHolds, clickHolds, lagsNs, clickErrorsNs;
    int differing = 0, stretches = 0;
    std::string client, holdsText, limitsText;
    long long wakes = 0;
    for (int r = 0; r < runs; ++r) {
        const TwoSweepsRun run = RunTwoSweepsAndTheClosingSignal();
        if (run.sink.empty() || run.stretches.size() != kSweeps + kClosingClicks ||
            run.found.size() != run.stretches.size()) {
            std::fprintf(stderr, "run %d: %zu stretches handed over, %zu recorded\n", r + 1, run.stretches.size(),
                         run.found.size());
            return 1;
        }
        client = run.figures.client;
        holdsText += (r == 0 ? "" : "; ");
        for (std::size_t i = 0; i < run.stretches.size(); ++i) {
            const ToneHearing hearing = run.stretches[i].hearing.value_or(ToneHearing{});
            const int hold = TicksOf(hearing.hold);
            wakes += hearing.wake > PitDuration{} ? 1 : 0;
            (i < kSweeps ? sweepHolds : clickHolds).push_back(hold);
            differing += hold != TicksOf(run.stretches.front().hearing.value_or(ToneHearing{}).hold);
            ++stretches;
            holdsText += (i == 0 ? "" : i == kSweeps ? " | " : " ") + std::to_string(hold);
        }
        for (std::size_t sweep = 0; sweep < kSweeps; ++sweep) {
            for (const double lagMs : HeardLagsMs(run, sweep)) lagsNs.push_back(lagMs * 1e6);
        }
        for (std::size_t click = 1; click < kClosingClicks; ++click) {
            clickErrorsNs.push_back(std::abs(run.RecordedClickGapNs(click) - run.ExpectedClickGapNs(click)));
        }
        limitsText += (r == 0 ? "" : "; ") + std::to_string(static_cast<int>(run.limitsHz[0])) + " and " +
                      std::to_string(static_cast<int>(run.limitsHz[1])) + " Hz";
    }

    FigureTable table;
    table.AddNote("sound client: " + client + "; " + std::to_string(runs) +
                  " runs of two sweeps (keys typed 1.5 ticks into the heard 3000 and 5000 Hz tones) and the closing "
                  "signal, the stream asleep before each");
    table.AddNote("holds per stretch, in ticks (sweep 1, sweep 2 | clicks 1 to 5): " + holdsText);
    table.AddNote("limits found: " + limitsText + " (3300 and 5300 Hz is right)");
    table.Add("hold of a sweep (ticks)", Summarise(sweepHolds), Unit::Count, "one value", "");
    table.Add("hold of a click (ticks)", Summarise(clickHolds), Unit::Count, "one value", "");
    table.AddValue("stretches whose hold differs from the run's first (of " + std::to_string(stretches) + ")",
                   differing, Unit::Count, "0", Met(differing == 0));
    table.AddValue("stretches moved later by whole ticks (a wake)", static_cast<double>(wakes), Unit::Count);
    table.Add("sweep heard lag: step k's key test after tone k-2's recorded onset", Summarise(lagsNs),
              Unit::Microseconds, "0", "");
    table.Add("closing signal: clicks 2 to 5, recorded, off 2 ticks (109.86 ms) after the one before",
              Summarise(clickErrorsNs), Unit::Microseconds, "0", "");
    std::fputs(table.Markdown().c_str(), stdout);
    return 0;
}
