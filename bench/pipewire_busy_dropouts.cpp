// Dropouts on a busy machine through the private PipeWire: every core but three spinning, 15 s of
// the program's hearing sweep and pw-cat with a 100 ms buffer at the same time, at two sinks one
// driver runs, each recorded at its sink's monitor, the silences of 2 ms or more counted over the
// sweep's time (qa/audio/busy_dropouts.hpp, the measurement the real-path test makes), for a few
// rounds. Run it through qa/audio/with_private_pipewire.sh with ZELVORIA_TEST_BUSY set.
// Usage: zelvoria_pipewire_busy_dropouts [rounds]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "busy_cores.hpp"
#include "busy_dropouts.hpp"

using namespace zelvoria;

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2;
    const char* sink = std::getenv("ZELVORIA_TEST_SINK");
    const char* beside = std::getenv("ZELVORIA_TEST_SINK_BESIDE");
    if (sink == nullptr || beside == nullptr) {
        std::fprintf(stderr, "run through qa/audio/with_private_pipewire.sh with ZELVORIA_TEST_BUSY=1\n");
        return 2;
    }
    constexpr double kSeconds = 15.0;
    std::printf("| round | cores spinning | the program (sweep) | pw-cat --latency=100ms |\n");
    std::printf("| --- | --- | --- | --- |\n");
    for (int round = 1; round <= rounds; ++round) {
        const BusyCores busy(3);  // all the cores but three
        const SideBySide both = SweepBesidePwCat(sink, beside, kSeconds, "100ms");
        auto cell = [](const DropoutRun& run) {
            if (!run.failure.empty()) return "not measured: " + run.failure;
            char text[64];
            std::snprintf(text, sizeof text, "%zu in %.1f s", run.dropouts, run.soundSeconds);
            return std::string(text);
        };
        std::printf("| %d | %u | %s | %s |\n", round, busy.Count(), cell(both.program).c_str(), cell(both.server).c_str());
        std::fflush(stdout);
    }
    return 0;
}
