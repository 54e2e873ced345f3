#pragma once
// What every sound client shares, whatever its server: the hand-over of tones from the program's
// thread, the hold that makes each stretch of back-to-back tones heard a whole number of ticks after
// its start on the timeline, the band-limited rendering, and the mapping of the stream's frames to
// the run clock.
//
// A stretch's hold is decided on the stream's thread, in the first buffer rendered after its first
// tone arrives: the fewest whole ticks that put its onset at or after the instant that buffer is
// heard. That covers the device's real delay (the client passes when each buffer reaches the
// speaker), and a stream that was paused, still opening or woken late, since the hold is decided
// only once the stream runs. Every later tone of the stretch keeps the same hold; a stretch that
// would start while an earlier one still sounds keeps that one's hold too, so they never overlap.
// The program's thread learns each decision through HeardAt and waits for it before it reads the
// clock, so a reaction time counts from the moment the tone is heard.
//
// Threads: Push and HeardAt on the program's thread; Render on the stream's (real-time) thread,
// which allocates nothing, takes no lock and does no I/O; the rest from any thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "console/audio/square_wave_renderer.hpp"
#include "console/audio/stream_clock.hpp"
#include "console/audio/tone_ring.hpp"
#include "console/run_clock.hpp"

namespace zelvoria {

class TonePlayer {
public:
    struct Counters {
        std::int64_t stretches = 0;  // holds decided
        int lastHoldTicks = 0;
        int longestHoldTicks = 0;
        std::int64_t lateTones = 0;  // tones whose first frames were rendered before they came
        std::int64_t tonesDropped = 0;
        StreamClock::Counters clock;
    };

    // `runClock`: the run's clock (must outlive the player). `primingNs`, `nudgeThresholdNs` and
    // `stallThresholdNs` as for StreamClock: how long after a start the client's reports of when a
    // buffer is heard are not yet to be trusted, and how far they may wander before they are
    // followed.
    TonePlayer(int sampleRate, const RunClock& runClock, std::int64_t primingNs,
               std::int64_t nudgeThresholdNs, std::int64_t stallThresholdNs);

    int SampleRate() const { return renderer_.SampleRate(); }

    // Program's thread. Hands a tone over (dropped, and counted, if the ring is full; dropped
    // unheard once the device is lost).
    void Push(const ScheduledTone& tone);
    // As ToneSink::HeardAt, for a tone handed over.
    std::optional<PitInstant> HeardAt(const ScheduledTone& tone) const;

    // Stream's thread. Renders `frames` frames (`channels` interleaved, the same on each) whose
    // first is stream frame `streamFrame` and reaches the speaker at CLOCK_MONOTONIC `speakerNs`.
    // `timingFresh`: the client's timing belongs to this very buffer; when it does not (a callback
    // woken late that only has an older reading), no new stretch is placed in it.
    void Render(float* out, int frames, int channels, std::int64_t streamFrame, std::int64_t speakerNs,
                bool timingFresh = true);

    // Any thread. The stream stops and will start again (a pause, a restart after an error): the
    // first buffer after it anchors the mapping afresh. Call while the stream is not running.
    void Restart() { restart_.store(true, std::memory_order_release); }
    // The device is gone: nothing more will be heard.
    void MarkLost() { lost_.store(true, std::memory_order_release); }
    bool Lost() const { return lost_.load(std::memory_order_acquire); }

    // Whether every tone handed over has been rendered and heard whole by run instant `now`.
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
    static constexpr int kHistory = 8;
    struct Pushed {
        PitInstant start{PitInstant::Never()};
        PitInstant end{};
        PitInstant stretchStart{};
    };

    void TakeIncoming(PitInstant heardNow, bool timingFresh);
    void Publish(PitInstant stretchStart, int holdTicks);
    PitInstant InstantOfFrame(std::int64_t frame) const;

    const RunClock& runClock_;

    // Program's thread only.
    std::array<Pushed, kHistory> history_{};
    std::size_t historyNext_ = 0;
    bool anyPushed_ = false;
    PitInstant lastPushedEnd_{};
    PitInstant stretchStart_{};
    std::int64_t tonesDropped_ = 0;

    // Shared.
    ToneRing incoming_;
    std::atomic<std::int64_t> pushed_{0};
    std::atomic<std::int64_t> taken_{0};
    std::array<std::atomic<std::uint64_t>, kDecisions> decisions_{};  // stretch start << 16 | hold
    std::atomic<std::uint64_t> decisionCount_{0};
    std::atomic<std::int64_t> renderedThrough_{0};
    std::atomic<std::int64_t> placedEnd_{0};
    std::atomic<std::int64_t> lastRenderAt_{0};
    std::atomic<bool> restart_{false};
    std::atomic<bool> lost_{false};

    // Stream's thread only.
    SquareWaveRenderer renderer_;
    StreamClock clock_;
    ToneRing placed_;  // tones held back by their stretch's hold, for the renderer
    bool anyTaken_ = false;
    PitInstant lastTakenEnd_{};
    int holdTicks_ = 0;
    std::int64_t stretches_ = 0;
    int longestHoldTicks_ = 0;
};

}  // namespace zelvoria
