/*
 * Forwards each call to the one recorder the constructor creates; the other pointer stays null,
 * and a non-null pipewire_ picks the branch.
 */
#include "test_sink_recorder.hpp"

#include <cstdlib>

namespace zelvoria {

TestSinkRecorder::TestSinkRecorder(const std::string& sink) {
    if (std::getenv("ZELVORIA_TEST_PIPEWIRE_PID") != nullptr) {
        pipewire_ = std::make_unique<PipeWireMonitorRecorder>(sink);
    } else {
        pulse_ = std::make_unique<PulseTimedRecorder>(sink);
    }
}

bool TestSinkRecorder::WaitForFrames(std::size_t frames) {
    if (pipewire_) return pipewire_->WaitForFrames(frames);
    // Short-circuits to false without waiting when nothing is being recorded.
    return pulse_->Recording() && pulse_->WaitForFrames(frames);
}

std::vector<float> TestSinkRecorder::Stop() { return pipewire_ ? pipewire_->Stop() : pulse_->Stop(); }

double TestSinkRecorder::FrameNs(std::size_t frame) const {
    if (pipewire_) return pipewire_->FrameNs(frame);
    // Assumes evenly spaced frames: frame 24000 lies 5e8 ns (half a second) after the first.
    return pulse_->FirstFrameNs() + static_cast<double>(frame) * 1e9 / kRate;
}

}  // namespace zelvoria
