#pragma once
// Records a PipeWire sink's monitor (mono float at 48 kHz) through a capture stream of its own,
// and places every recorded frame on the monotonic clock from the graph's timing of the cycle that
// delivered it (pw_time.now less the capture delay), not from when the bytes arrived here.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zelvoria {

class PipeWireMonitorRecorder {
public:
    static constexpr int kRate = 48000;

    explicit PipeWireMonitorRecorder(const std::string& sink);
    ~PipeWireMonitorRecorder();

    // Waits up to 5 s until this many frames have been recorded.
    bool WaitForFrames(std::size_t frames);
    // Stops recording and returns everything recorded.
    std::vector<float> Stop();
    // Frames recorded so far, and the first of them from `frame` on that is not silent; while
    // recording, so a test can answer a tone as someone hearing it would.
    std::size_t Frames() const;
    std::optional<std::size_t> FirstSoundFrom(std::size_t frame) const;
    // CLOCK_MONOTONIC nanoseconds at which recorded frame `frame` was at the sink.
    double FrameNs(std::size_t frame) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelvoria
