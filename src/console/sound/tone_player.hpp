#pragma once
// What every sound client shares, whatever its server: the hand-over of tones from the program's
// thread, the hold that makes each stretch of back-to-back tones heard a whole number of ticks after
// its start on the timeline, the band-limited rendering, and the mapping of the stream's frames to
// the run clock.
//
// The hold is chosen once the stream runs after a start or a pause: the fewest whole ticks that
// cover the delay from rendering a buffer to hearing it, plus one buffer (a tone may arrive just
// after a buffer was rendered). Every stretch keeps that hold until the stream pauses again, so
// the pauses between stretches are heard as asked; it grows only when the device's delay itself
// grows past it (a move to a slower sink). A stretch that comes when the hold cannot be met any
// more (the stream was asleep, opening or starved) is moved later by whole ticks instead, its wake,
// and the program's thread, which waits for that word before it goes on, moves its timeline with
// it. Decisions are published per stretch (its first tone's start) with a wake-up for the waiting
// program.
//
// Threads: Push and HearingOf on the program's thread; Render on the stream's (real-time) thread,
// which allocates nothing, takes no lock and does no I/O beyond raising the decision signal; the
// rest from any thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "console/run_clock.hpp"
#include "console/sound/square_wave_renderer.hpp"
#include "console/sound/stream_clock.hpp"
#include "console/sound/tone_ring.hpp"
#include "console/tone_sink.hpp"
#include "console/wake_signal.hpp"

namespace zelvoria {

class TonePlayer {
public:
    struct Counters {
        std::int64_t stretches = 0;  // stretches placed
        std::int64_t wakes = 0;      // stretches moved later because the hold could not be met
        int lastHoldTicks = 0;
        int longestHoldTicks = 0;
        std::int64_t lateTones = 0;  // tones whose first frames were rendered before they came
        std::int64_t tonesDropped = 0;
        std::int64_t replays = 0;  // cut buffers played again
        std::int64_t pathChanges = 0;  // changes of the way to the speaker followed without a jump
        StreamClock::Counters clock;
    };

    // `runClock`: the run's clock (must outlive the player). `primingNs`, `nudgeThresholdNs` and
    // `stallThresholdNs` as for StreamClock: how long after a start the client's reports of when a
    // buffer is heard are not yet to be trusted, and how far they may wander before they are
    // followed.
    // `decided` (may be null) is raised each time a stretch's hearing is decided.
    TonePlayer(int sampleRate, const RunClock& runClock, std::int64_t primingNs,
               std::int64_t nudgeThresholdNs, std::int64_t stallThresholdNs,
               std::shared_ptr<const WakeSignal> decided = nullptr);

    int SampleRate() const { return renderer_.SampleRate(); }

    // Program's thread. Hands a tone over (dropped, and counted, if the ring is full; dropped
    // unheard once the device is lost).
    void Push(const ScheduledTone& tone);
    // As ToneSink::HearingOf, for the first tone of a stretch handed over.
    std::optional<ToneHearing> HearingOf(const ScheduledTone& first) const;

    // Stream's thread. Renders `frames` frames (`channels` interleaved, the same on each) whose
    // first is stream frame `streamFrame` and reaches the speaker at CLOCK_MONOTONIC `speakerNs`.
    // `timingFresh`: the client's timing belongs to this very buffer; when it does not (a callback
    // woken late that only has an older reading), no new stretch is placed in it.
    // `renderedNs`: CLOCK_MONOTONIC of this call.
    void Render(float* out, int frames, int channels, std::int64_t streamFrame, std::int64_t speakerNs,
                bool timingFresh = true, std::int64_t renderedNs = RunClock::MonotonicNanoseconds());

    // Stream's thread, before the Render of the next buffer: the device dropped the last `frames`
    // frames rendered (a graph that shortened the cycle it had asked the last buffer for, or one
    // that took back the buffer queued and its resampler's frames). They are played again at the
    // start of the next buffers, so the sound goes on whole, that much later; the stretch is put
    // back in place at its end, in the silence after it.
    void ReplayDroppedTail(std::int64_t frames);
    // Stream's thread, before the Render of the next buffer: the way from the stream to the speaker
    // changed (the graph's rate or its driver changed), and no frame given was lost on the way
    // beyond what ReplayDroppedTail plays again. The sound goes on as rendered, the reports are
    // followed from where they settle, and the stretch is put back in place at its end, in the
    // silence after it.
    void PathChanged() {
        clock_.Rebase();
        ++pathChanges_;
    }

    // Stream's thread, while the device has not begun to read the stream at all (a sink still
    // playing out what it rendered ahead while it was idle) but says when it will: the stretches
    // handed over so far are decided as if a buffer starting at stream frame `streamFrame` were
    // rendered now and reached the speaker at CLOCK_MONOTONIC `speakerNs`. The hold covers only the
    // delay the stream will have once it is read (`readDelayNs`); the wait before that moves the
    // stretch later, as a wake, so the stretches after it keep the short hold.
    void Anticipate(std::int64_t streamFrame, std::int64_t speakerNs, std::int64_t readDelayNs,
                    std::int64_t renderedNs = RunClock::MonotonicNanoseconds());

    // Any thread. The stream stops and will start again (a pause, a restart after an error): the
    // first buffer after it anchors the mapping afresh and chooses the hold anew. Call while the
    // stream is not running.
    void Restart() { restart_.store(true, std::memory_order_release); }
    // The device is gone: nothing more will be heard.
    void MarkLost() { lost_.store(true, std::memory_order_release); }
    bool Lost() const { return lost_.load(std::memory_order_acquire); }

    // Whether every tone handed over has been rendered and heard whole by run instant `now`, with a
    // margin for the mapping's error: the stream may be stopped.
    bool PlayedOut(PitInstant now) const;
    // Whether nothing handed over is left to play and the last tone ended at least `quiet` before
    // `now`: the stream may be paused.
    bool QuietFor(PitInstant now, PitDuration quiet) const;
    // The run instant up to which frames have been rendered (reached at the speaker then).
    PitInstant RenderedThrough() const { return PitInstant{renderedThrough_.load(std::memory_order_acquire)}; }
    // Run instant of the last Render call, for the client's stall detection.
    PitInstant LastRenderAt() const { return PitInstant{lastRenderAt_.load(std::memory_order_acquire)}; }

    // Read once the stream has stopped.
    Counters GetCounters() const;

private:
    static constexpr int kDecisions = 8;
    // The most frames a device may drop at once (a sound server's largest cycle).
    static constexpr int kMaxReplayFrames = 8192;

    // `holdDelay`: the delay from rendering to hearing that the hold is to cover.
    void TakeIncoming(PitInstant heardNow, PitInstant renderedAt, PitDuration holdDelay, PitDuration period,
                      bool timingFresh);
    // The start of every call on the stream's thread: a restart taken, the buffer's first frame on
    // the timeline.
    std::int64_t TimelineFrameOf(std::int64_t streamFrame, std::int64_t speakerNs);
    void Publish(PitInstant stretchStart, int wakeTicks, int holdTicks);
    PitInstant InstantOfFrame(std::int64_t frame) const;

    const RunClock& runClock_;
    std::shared_ptr<const WakeSignal> decided_;

    // Program's thread only.
    std::int64_t tonesDropped_ = 0;

    // Shared.
    ToneRing incoming_;
    std::atomic<std::int64_t> pushed_{0};
    std::atomic<std::int64_t> taken_{0};
    // stretch start << 16 | wake << 8 | hold, in ticks
    std::array<std::atomic<std::uint64_t>, kDecisions> decisions_{};
    std::atomic<std::uint64_t> decisionCount_{0};
    std::atomic<std::int64_t> renderedThrough_{0};
    std::atomic<std::int64_t> placedEnd_{0};
    std::atomic<std::int64_t> lastRenderAt_{0};
    std::atomic<bool> restart_{false};
    std::atomic<bool> lost_{false};

    // Stream's thread only.
    SquareWaveRenderer renderer_;
    StreamClock clock_;
    ToneRing placed_;  // tones held back by their stretch's wake and hold, for the renderer
    bool anyTaken_ = false;
    PitInstant lastTakenEnd_{};  // on the timeline as the program's thread has moved it
    bool holdChosen_ = false;    // since the last start
    int holdTicks_ = 0;
    std::int64_t stretches_ = 0;
    std::int64_t wakes_ = 0;
    int longestHoldTicks_ = 0;
    // The last frames rendered (their first channel, a ring ending at recentEnd_), and what of them
    // is to be played again.
    std::array<float, kMaxReplayFrames> recent_{};
    int recentEnd_ = 0;
    int recentFrames_ = 0;
    std::array<float, kMaxReplayFrames> replay_{};
    int replayFrom_ = 0;
    int replayEnd_ = 0;
    std::int64_t replays_ = 0;
    std::int64_t pathChanges_ = 0;
};

}  // namespace zelvoria
