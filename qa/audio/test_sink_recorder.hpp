#pragma once
// The test sink's monitor (ZELVORIA_TEST_SINK) recorded by the recorder made for the server the
// test scripts started: PipeWire's capture stream under with_private_pipewire.sh, the PulseAudio
// recorder under with_private_pulse.sh. Either places every recorded frame on CLOCK_MONOTONIC from
// its server's own timing, so one test body or one benchmark can run over both servers.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "pipewire_monitor_recorder.hpp"
#include "pulse_timed_recorder.hpp"

namespace zelvoria {

class TestSinkRecorder {
public:
    static constexpr int kRate = 48000;
    static_assert(PulseTimedRecorder::kRate == kRate && PipeWireMonitorRecorder::kRate == kRate);

    // Starts recording `sink`; the server is PipeWire when the script said so
    // (ZELVORIA_TEST_PIPEWIRE_PID), PulseAudio otherwise.
    explicit TestSinkRecorder(const std::string& sink);

    // The client the program opens on this server, as SoundFigures names it.
    const char* ExpectedClient() const { return pipewire_ ? "pipewire" : "pulseaudio"; }
    // Waits up to 5 s until this many frames have been recorded.
    bool WaitForFrames(std::size_t frames);
    // Stops recording and returns everything recorded.
    std::vector<float> Stop();
    // CLOCK_MONOTONIC nanoseconds at which recorded frame `frame` was at the sink; after Stop.
    double FrameNs(std::size_t frame) const;

private:
    std::unique_ptr<PipeWireMonitorRecorder> pipewire_;
    std::unique_ptr<PulseTimedRecorder> pulse_;
};

}  // namespace zelvoria
