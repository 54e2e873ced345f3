#pragma once
// Hands tones to a sound output the way the program's queue does: a tone is queued when the queue
// has room (at most two waiting besides the one sounding) and starts when the one before it ends,
// or at once if nothing sounds; the console's question "when is it heard?" is asked again until it
// is decided. For the real-path tests of every sound client.

#include <chrono>
#include <thread>
#include <vector>

#include "console/audio/sound_output.hpp"
#include "console/run_clock.hpp"

namespace zelvoria {

class ProgramQueue {
public:
    ProgramQueue(const RunClock& clock, SoundOutput& output) : clock_(clock), output_(output) {}

    PitInstant Now() const { return clock_.Now(); }
    void SleepUntil(PitInstant t) const {
        const std::int64_t waitNs = (t - Now()).Nanoseconds();
        if (waitNs > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(waitNs));
    }
    ScheduledTone Queue(std::int32_t divisor, PitDuration length) {
        if (queued_.size() >= 3) SleepUntil(queued_[queued_.size() - 3].end);
        const PitInstant now = Now();
        const PitInstant start = !queued_.empty() && queued_.back().end > now ? queued_.back().end : now;
        const ScheduledTone tone{start, start + length, divisor};
        output_.ToneScheduled(tone);
        queued_.push_back(tone);
        return tone;
    }
    PitInstant AwaitHeard(const ScheduledTone& tone) {
        for (;;) {
            if (const auto heard = output_.HeardAt(tone)) return *heard;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // CLOCK_MONOTONIC at run instant `t`.
    std::int64_t MonotonicAt(PitInstant t) const { return clock_.MonotonicAt(t); }

private:
    const RunClock& clock_;
    SoundOutput& output_;
    std::vector<ScheduledTone> queued_;
};

}  // namespace zelvoria
