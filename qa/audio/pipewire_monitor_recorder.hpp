#pragma once
// Records a PipeWire sink's monitor (mono float, at 48 kHz unless told) through a capture stream of its own,
// and places every recorded frame on the monotonic clock from the graph's timing of the cycle that
// delivered it (pw_time.now less the capture delay), not from when the bytes arrived here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sink_monitor.hpp"

namespace zelvoria {

class PipeWireMonitorRecorder final : public SinkMonitor {
public:
    static constexpr int kRate = 48000;

    explicit PipeWireMonitorRecorder(const std::string& sink, int rate = kRate);
    ~PipeWireMonitorRecorder() override;

    bool WaitForFrames(std::size_t frames) override;
    std::vector<float> Stop() override;
    std::size_t Frames() const override;
    std::optional<std::size_t> FirstSoundFrom(std::size_t frame) const override;
    double FrameNs(std::size_t frame) const override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelvoria
