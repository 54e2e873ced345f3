#pragma once
// Records a sound server sink's monitor with parec (mono float samples at 48 kHz) and notes when
// each block arrived, so a recorded sample can be placed on the monotonic clock. parec is this
// object's own child and is stopped by its PID.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zelvoria {

class MonitorRecorder {
public:
    static constexpr int kRate = 48000;

    explicit MonitorRecorder(const std::string& sink);
    ~MonitorRecorder();

    // Waits until this many frames have arrived (false if parec stopped first).
    bool WaitForFrames(std::size_t frames);
    // Stops parec and returns everything recorded.
    std::vector<float> Stop();
    // Monotonic time of recorded frame 0, as an upper bound from the earliest-arriving block.
    std::int64_t FirstFrameNs() const { return firstFrameNs_; }

private:
    void Read(int fd);

    pid_t child_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<float> samples_;
    std::atomic<bool> done_{false};
    std::int64_t firstFrameNs_ = INT64_MAX;
};

}  // namespace zelvoria
