#pragma once
// Records a PulseAudio sink's monitor through libpulse (mono float at 48 kHz) and places the
// recording on the monotonic clock from the server's own timing reports, the same clock the sink
// plays by: each report says which frame the sink renders next and when it is played. The median
// over the reports is steady to a few hundredths of a millisecond (p5-p95 -0.03 to +0.04 ms),
// where a recorder that stamps frames by their arrival is off by up to a block of the sink and
// libpulse's interpolation of the same reports wanders by a millisecond from run to run.

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelvoria {

class PulseTimedRecorder {
public:
    static constexpr int kRate = 48000;

    explicit PulseTimedRecorder(const std::string& sink);
    ~PulseTimedRecorder();
    PulseTimedRecorder(const PulseTimedRecorder&) = delete;
    PulseTimedRecorder& operator=(const PulseTimedRecorder&) = delete;

    bool Recording() const { return stream_ != nullptr; }
    // Waits until this many frames have arrived (false after 5 s).
    bool WaitForFrames(std::size_t frames);
    // Stops recording and returns everything recorded.
    std::vector<float> Stop();
    // Monotonic time at which recorded frame 0 was played into the sink (valid after Stop).
    double FirstFrameNs() const { return firstFrameNs_; }

    // The read callback's work; public for the C callback.
    void OnRead(std::size_t bytes);

private:
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::vector<float> samples_;             // loop thread while recording
    std::vector<double> frameZeroEstimates_;  // loop thread while recording
    double firstFrameNs_ = 0;
};

}  // namespace zelvoria
