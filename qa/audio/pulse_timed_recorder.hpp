#pragma once
// Records a PulseAudio sink's monitor through libpulse (mono float at 48 kHz) and places the
// recording on the monotonic clock from the server's own timing reports, the same clock the sink
// plays by: each report says which frame the sink renders next and when it is played. The median
// over the reports is steady to a few hundredths of a millisecond (p5-p95 -0.03 to +0.04 ms),
// where a recorder that stamps frames by their arrival is off by up to a block of the sink and
// libpulse's interpolation of the same reports wanders by a millisecond from run to run.

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sink_monitor.hpp"

namespace zelvoria {

class PulseTimedRecorder final : public SinkMonitor {
public:
    static constexpr int kRate = 48000;

    // How the recording meets the sink: `Close` takes 5 ms fragments and so keeps the sink's
    // latency that short while it records; `Aside` asks for 2 s fragments without adjusting
    // latency, which leaves an idle sink at its longest block, as a desktop's sink is with no other
    // stream (it places frames more coarsely).
    enum class Latency { Close, Aside };

    explicit PulseTimedRecorder(const std::string& sink, Latency latency = Latency::Close);
    ~PulseTimedRecorder() override;
    PulseTimedRecorder(const PulseTimedRecorder&) = delete;
    PulseTimedRecorder& operator=(const PulseTimedRecorder&) = delete;

    bool Recording() const { return stream_ != nullptr; }
    bool WaitForFrames(std::size_t frames) override;
    std::vector<float> Stop() override;
    // Monotonic time at which recorded frame 0 was played into the sink (valid after Stop).
    double FirstFrameNs() const { return firstFrameNs_; }
    std::size_t Frames() const override;
    std::optional<std::size_t> FirstSoundFrom(std::size_t frame) const override;
    // While recording, on the median of the reports so far (they come once the first half second
    // is recorded); after Stop, on FirstFrameNs.
    double FrameNs(std::size_t frame) const override;

    // The read callback's work; public for the C callback.
    void OnRead(std::size_t bytes);

private:
    class LoopLock;
    static double Median(std::vector<double> estimates);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::vector<float> samples_;             // loop thread while recording
    std::vector<double> frameZeroEstimates_;  // loop thread while recording
    double firstFrameNs_ = 0;
    bool stopped_ = false;
};

}  // namespace zelvoria
