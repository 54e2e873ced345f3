#pragma once
// Dropouts on a busy machine, through the private PipeWire (with_private_pipewire.sh, with
// ZELVORIA_TEST_BUSY: two null sinks one driver runs): the machine's cores but three spinning in
// processes of their own, the program's hearing sweep at one sink and the server's own player
// (pw-cat) at the other, both recorded at once at the sinks' monitors, and the silences of 2 ms or
// more counted over the same stretch of time. Shared by the real-path test and the benchmark
// figure.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace zelvoria {

struct DropoutRun {
    std::size_t dropouts = 0;
    double soundSeconds = 0;         // from the first sound to the last
    std::vector<double> atSeconds;   // where each dropout begins, from the first sound
    std::string failure;             // why nothing could be measured, or empty
};

struct SideBySide {
    DropoutRun program;
    DropoutRun server;
};

// Were the program and the server's player equally exposed (each dropout of the two as likely
// the one's as the other's), the chance that the program would have at least `program` of the
// `program + server` dropouts: 1 when it has none, 0.5 when both have as many, small only when
// the program drops out far more often than the player beside it.
double ChanceOfAtLeastAsMany(std::size_t program, std::size_t server);

// The program's PipeWire client playing the hearing sweep (2-tick steps from 100 Hz up, as the
// program's queue hands them over) for `seconds` at `sink`, the default one, while pw-cat plays a
// square tone with `latency` (pw-cat's --latency, "100ms") at `besideSink`, from before the sweep
// to after it. pw-cat's dropouts are counted over the sweep's own time (from its first sound to
// its last, on the graph's clock), so both see the same cycles of the same graph.
SideBySide SweepBesidePwCat(const std::string& sink, const std::string& besideSink, double seconds,
                            const std::string& latency);

}  // namespace zelvoria
