#pragma once
// Hands tones to a sound output the way the program's queue does: a tone is queued when the queue
// has room as it is heard (at most two waiting besides the one heard) and starts when the one
// before it ends, or at once if nothing sounds; the first tone of a stretch waits for the output's
// word on how it is heard, as the console does. For the real-path tests of every sound client.

#include <gtest/gtest.h>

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
    // Queues a tone as the console does and returns it as it stands on the timeline (the first of
    // a stretch moved by its wake, once the output has said).
    ScheduledTone Queue(std::int32_t divisor, PitDuration length) {
        if (queued_.size() >= 3) SleepUntil(queued_[queued_.size() - 3].HeardEnd());
        const PitInstant now = Now();
        const bool continues = !queued_.empty() && queued_.back().tone.end >= now;
        const PitInstant start = continues ? queued_.back().tone.end : now;
        QueuedTone queued{{start, start + length, divisor}, continues ? queued_.back().hold : PitDuration{}, continues};
        sink_.ToneScheduled(queued.tone);
        if (!continues) {
            const ToneHearing hearing = AwaitHearing(queued.tone);
            queued.tone.start = queued.tone.start + hearing.wake;
            queued.tone.end = queued.tone.end + hearing.wake;
            queued.hold = hearing.hold;
            SleepUntil(queued.tone.start);
        }
        queued_.push_back(queued);
        return queued.tone;
    }
    // When a tone queued here is heard.
    PitInstant HeardAt(const ScheduledTone& tone) const {
        for (const QueuedTone& queued : queued_) {
            if (queued.tone == tone) return queued.HeardStart();
        }
        ADD_FAILURE() << "a tone that was not queued here";
        return tone.start;
    }
    const ScheduledTone& Last() const { return queued_.back().tone; }
    // CLOCK_MONOTONIC at run instant `t`.
    std::int64_t MonotonicAt(PitInstant t) const { return clock_.MonotonicAt(t); }

private:
    // The output's word on a stretch's first tone, asked again until it comes (the output keeps
    // its own bound).
    ToneHearing AwaitHearing(const ScheduledTone& first) {
        for (;;) {
            if (const auto hearing = sink_.HearingOf(first)) return *hearing;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    const RunClock& clock_;
    ToneSink& sink_;
    std::vector<QueuedTone> queued_;
};

// Frames of a tone at `rate`, as the renderer places its ends on the frame grid.
inline std::int64_t FramesOf(const ScheduledTone& tone, int rate) {
    auto frameOf = [rate](PitInstant t) { return (t.count * rate + kPitHz - 1) / kPitHz; };
    return frameOf(tone.end) - frameOf(tone.start);
}

}  // namespace zelvoria
