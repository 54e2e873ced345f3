// Records a private PulseAudio's sink monitor for the page's figures, each frame placed on
// CLOCK_MONOTONIC by the server's own timing (PulseTimedRecorder): prints "recording" once it
// records, records until its standard input closes, then writes the samples (mono float32 at
// 48 kHz) to the file and prints the monotonic nanoseconds at which frame 0 was at the sink.
//   zelvoria_timed_monitor_recorder <sink> <samples file>
#include <cstdio>
#include <vector>

#include "pulse_timed_recorder.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: zelvoria_timed_monitor_recorder <sink> <samples file>\n", stderr);
        return 2;
    }
    zelvoria::PulseTimedRecorder recorder(argv[1]);
    if (!recorder.Recording()) {
        std::fprintf(stderr, "zelvoria_timed_monitor_recorder: cannot record %s.monitor\n", argv[1]);
        return 1;
    }
    std::puts("recording");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    const std::vector<float> samples = recorder.Stop();
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr || std::fwrite(samples.data(), sizeof(float), samples.size(), out) != samples.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "zelvoria_timed_monitor_recorder: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%.0f\n", recorder.FirstFrameNs());
    return 0;
}
