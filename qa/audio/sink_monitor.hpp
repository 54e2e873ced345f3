#pragma once
// A sink's monitor recorded by a test, each frame placed on CLOCK_MONOTONIC by the server's own
// timing, and readable while it records: a test stands in for a listener who hears a tone in the
// sink and answers it. Both recorders (pulse_timed_recorder.hpp, pipewire_monitor_recorder.hpp)
// are one.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace zelvoria {

class SinkMonitor {
public:
    virtual ~SinkMonitor() = default;

    // Waits up to 5 s until this many frames have been recorded.
    virtual bool WaitForFrames(std::size_t frames) = 0;
    // Frames recorded so far, and the first of them from `frame` on that is not silent.
    virtual std::size_t Frames() const = 0;
    virtual std::optional<std::size_t> FirstSoundFrom(std::size_t frame) const = 0;
    // CLOCK_MONOTONIC nanoseconds at which recorded frame `frame` was at the sink.
    virtual double FrameNs(std::size_t frame) const = 0;
    // Stops recording and returns everything recorded.
    virtual std::vector<float> Stop() = 0;
};

// The first sample of `samples` from `frame` on that is not silent.
inline std::optional<std::size_t> FirstSoundIn(const std::vector<float>& samples, std::size_t frame) {
    if (frame >= samples.size()) return std::nullopt;
    const auto found = std::find_if(samples.begin() + static_cast<std::ptrdiff_t>(frame), samples.end(),
                                    [](float sample) { return sample != 0.0f; });
    if (found == samples.end()) return std::nullopt;
    return static_cast<std::size_t>(found - samples.begin());
}

}  // namespace zelvoria
