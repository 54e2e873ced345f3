#pragma once
// Dropouts on a busy machine, through the private PipeWire (with_private_pipewire.sh): the
// machine's cores but three spinning in processes of their own, the program's hearing sweep and
// then the server's own player (pw-cat) each recorded at the sink's monitor for the same time,
// and the silences of 2 ms or more between the first and the last sound of each counted. Shared by
// the real-path test and the benchmark figure.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace zelvoria {

// Silences of at least 2 ms at `rate` between the first and the last sound of `recording`.
std::size_t CountDropouts(std::span<const float> recording, int rate);

struct DropoutRun {
    std::size_t dropouts = 0;
    double soundSeconds = 0;  // from the first sound to the last
    std::string failure;      // why nothing could be measured, or empty
};

// The program's PipeWire client playing the hearing sweep (2-tick steps from 100 Hz up, as the
// program's queue hands them over) for `seconds`, recorded at `sink`'s monitor.
DropoutRun ProgramSweepDropouts(const std::string& sink, double seconds);

// pw-cat playing a square tone for `seconds` with `latency` (pw-cat's --latency, "100ms"),
// recorded at `sink`'s monitor.
DropoutRun PwCatDropouts(const std::string& sink, double seconds, const std::string& latency);

}  // namespace zelvoria
