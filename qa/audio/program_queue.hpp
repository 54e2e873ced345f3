#pragma once
// Hands tones to a sound output the way the program's queue does: a tone is queued when the queue
// has room (at most two waiting besides the one sounding) and starts when the one before it ends,
// or at once if nothing sounds; the console's question "when is it heard?" is asked again until it
// is decided. For the real-path tests of every sound client.

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "console/run_clock.hpp"
#include "console/tone_sink.hpp"

namespace zelvoria {

class ProgramQueue {
public:
    ProgramQueue(const RunClock& clock, ToneSink& sink) : clock_(clock), sink_(sink) {}

    PitInstant Now() const { return clock_.Now(); }
    void SleepUntil(PitInstant t) const {
        const std::int64_t waitNs = clock_.NanosecondsUntil(t);
        if (waitNs > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(waitNs));
    }
    ScheduledTone Queue(std::int32_t divisor, PitDuration length) {
        if (queued_.size() >= 3) SleepUntil(queued_[queued_.size() - 3].end);
        const PitInstant now = Now();
        const PitInstant start = !queued_.empty() && queued_.back().end > now ? queued_.back().end : now;
        const ScheduledTone tone{start, start + length, divisor};
        sink_.ToneScheduled(tone);
        queued_.push_back(tone);
        return tone;
    }
    // When the output says `tone` is heard: asked again until it is decided.
    PitInstant AwaitHeard(const ScheduledTone& tone) {
        for (;;) {
            if (const auto heard = sink_.HeardAt(tone)) return *heard;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const ScheduledTone& Last() const { return queued_.back(); }
    // CLOCK_MONOTONIC at run instant `t`.
    std::int64_t MonotonicAt(PitInstant t) const { return clock_.MonotonicAt(t); }

private:
    const RunClock& clock_;
    ToneSink& sink_;
    std::vector<ScheduledTone> queued_;
};

// Frames of a tone at `rate`, as the renderer places its ends on the frame grid.
inline std::int64_t FramesOf(const ScheduledTone& tone, int rate) {
    auto frameOf = [rate](PitInstant t) { return (t.count * rate + kPitHz - 1) / kPitHz; };
    return frameOf(tone.end) - frameOf(tone.start);
}

}  // namespace zelvoria
