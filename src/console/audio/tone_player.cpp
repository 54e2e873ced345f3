/*
 * Tones pushed on the program's thread pass through one ring to the stream's thread, which delays
 * each by its stretch's hold and queues it in a second ring for the renderer. Each Render call
 * first maps its stream frame to the timeline, then takes waiting tones, then renders, so a tone
 * taken now can sound in the same buffer. Holds travel back through a small ring of packed atomics
 * that HeardAt searches, and the pushed and taken counts with the placed end tell when playback
 * has finished.
 */
#include "console/audio/tone_player.hpp"

#include <algorithm>

namespace zelvoria {

namespace {

// A stretch's onset is placed at least this long after the instant its first buffer is heard, for
// the mapping's corrections of a frame or two.
constexpr PitDuration kPlacementMargin = PitDuration::FromNanoseconds(1'000'000);
// Start and hold share one 64-bit word, so a reader never sees one without the other; a start
// count must be non-negative and below 2^48 to survive the shift.
constexpr int kHoldBits = 16;
constexpr std::uint64_t kHoldMask = (std::uint64_t{1} << kHoldBits) - 1;

// The fewest whole ticks that reach `d` (0 for none).
int TicksReaching(PitDuration d) {
    if (d.count <= 0) return 0;
    // Rounds up: one count past a whole tick gives two ticks, exactly one tick gives one.
    return static_cast<int>((d.count + kPitPerTick - 1) / kPitPerTick);
}

ScheduledTone HeldBack(const ScheduledTone& tone, int holdTicks) {
    const PitDuration hold = PitDuration::Ticks(holdTicks);
    return {tone.start + hold, tone.end + hold, tone.divisor};
}

}  // namespace

// The clock gets a delay of 0 because lateness is added per stretch, as the hold.
TonePlayer::TonePlayer(int sampleRate, const RunClock& runClock, std::int64_t primingNs,
                       std::int64_t nudgeThresholdNs, std::int64_t stallThresholdNs)
    : runClock_(runClock),
      renderer_(sampleRate),
      clock_(sampleRate, runClock.ZeroNanoseconds(), 0, primingNs, nudgeThresholdNs, stallThresholdNs) {}

void TonePlayer::Push(const ScheduledTone& tone) {
    if (Lost()) return;
    // The same test of continuity as the stream's thread makes when it takes the tone.
    if (!anyPushed_ || tone.start != lastPushedEnd_) stretchStart_ = tone.start;
    anyPushed_ = true;
    lastPushedEnd_ = tone.end;
    history_[historyNext_] = {tone.start, tone.end, stretchStart_};
    historyNext_ = (historyNext_ + 1) % kHistory;
    if (incoming_.Push(tone)) {
        // Counts only accepted tones; counting a dropped one would keep PlayedOut and QuietFor
        // false for good.
        pushed_.fetch_add(1, std::memory_order_release);
    } else {
        ++tonesDropped_;
    }
}

std::optional<PitInstant> TonePlayer::HeardAt(const ScheduledTone& tone) const {
    // Answers with the timeline start, so a caller polling for a decision does not wait forever.
    if (Lost()) return tone.start;
    const auto pushed = std::find_if(history_.begin(), history_.end(), [&](const Pushed& p) {
        return p.start == tone.start && p.end == tone.end;
    });
    // A tone so old it has left the history was heard long ago.
    if (pushed == history_.end()) return tone.start;
    const std::uint64_t count = decisionCount_.load(std::memory_order_acquire);
    const std::uint64_t oldest = count > kDecisions ? count - kDecisions : 0;
    // Newest first, over the last eight at most: with a count of 10 it visits decisions 9 down to
    // 2. A slot overwritten meanwhile holds another stretch's start and does not match.
    for (std::uint64_t i = count; i > oldest; --i) {
        const std::uint64_t decision = decisions_[(i - 1) % kDecisions].load(std::memory_order_acquire);
        if (static_cast<std::int64_t>(decision >> kHoldBits) == pushed->stretchStart.count) {
            return tone.start + PitDuration::Ticks(static_cast<std::int64_t>(decision & kHoldMask));
        }
    }
    return std::nullopt;
}

void TonePlayer::Publish(PitInstant stretchStart, int holdTicks) {
    const std::uint64_t count = decisionCount_.load(std::memory_order_relaxed);
    const auto packed = (static_cast<std::uint64_t>(stretchStart.count) << kHoldBits) |
                        static_cast<std::uint64_t>(std::min<int>(holdTicks, static_cast<int>(kHoldMask)));
    // The slot is written before the count, so a reader that sees the new count also finds the
    // decision.
    decisions_[count % kDecisions].store(packed, std::memory_order_release);
    decisionCount_.store(count + 1, std::memory_order_release);
}

PitInstant TonePlayer::InstantOfFrame(std::int64_t frame) const {
    // Frame n of the grid is the instant n * kPitHz / rate, rounded down.
    const std::int64_t scaled = frame * kPitHz;
    std::int64_t count = scaled / renderer_.SampleRate();
    // Division truncates toward zero, so a negative frame needs one less: -1 / 48000 gives 0,
    // corrected to -1.
    if (count * renderer_.SampleRate() > scaled) --count;
    return PitInstant{count};
}

void TonePlayer::TakeIncoming(PitInstant heardNow, bool timingFresh) {
    while (const ScheduledTone* tone = incoming_.Peek()) {
        const bool continues = anyTaken_ && tone->start == lastTakenEnd_;
        int hold = holdTicks_;
        if (!continues) {
            // A new stretch: its hold is decided only on a reading of this very buffer.
            if (!timingFresh) break;
            hold = TicksReaching(heardNow + kPlacementMargin - tone->start);
            const PitInstant stillSounding{placedEnd_.load(std::memory_order_relaxed)};
            // With hold 3 and a last tone ending at tick 10, sound lasts to 13; a new start at 11
            // with hold 1 would overlap at 12, so it takes 3 and starts at 14.
            if (anyTaken_ && stillSounding > tone->start + PitDuration::Ticks(hold)) hold = std::max(hold, holdTicks_);
        }
        if (!placed_.Push(HeldBack(*tone, hold))) break;  // the renderer has not caught up: next time
        if (!continues) {
            holdTicks_ = hold;
            ++stretches_;
            longestHoldTicks_ = std::max(longestHoldTicks_, hold);
            Publish(tone->start, hold);
        }
        anyTaken_ = true;
        lastTakenEnd_ = tone->end;
        // Stored before the taken count rises, so a thread that finds both counts equal also reads
        // the end of the last tone.
        placedEnd_.store((tone->end + PitDuration::Ticks(hold)).count, std::memory_order_release);
        incoming_.Pop();
        taken_.fetch_add(1, std::memory_order_release);
    }
}

void TonePlayer::Render(float* out, int frames, int channels, std::int64_t streamFrame, std::int64_t speakerNs,
                        bool timingFresh) {
    if (restart_.exchange(false, std::memory_order_acq_rel)) clock_.Reanchor();
    const std::int64_t first = clock_.TimelineFrame(streamFrame, speakerNs);
    TakeIncoming(InstantOfFrame(first), timingFresh);
    renderer_.Render(out, frames, channels, first, placed_);
    renderedThrough_.store(InstantOfFrame(first + frames).count, std::memory_order_release);
    lastRenderAt_.store(runClock_.Now().count, std::memory_order_release);
}

bool TonePlayer::PlayedOut(PitInstant now) const {
    if (taken_.load(std::memory_order_acquire) != pushed_.load(std::memory_order_acquire)) return false;
    const PitInstant end{placedEnd_.load(std::memory_order_acquire)};
    // Both tests are needed, since buffers are rendered before they reach the speaker.
    return RenderedThrough() >= end && now >= end;
}

bool TonePlayer::QuietFor(PitInstant now, PitDuration quiet) const {
    if (taken_.load(std::memory_order_acquire) != pushed_.load(std::memory_order_acquire)) return false;
    // Before any tone is taken this end is 0, so quiet is measured from the run's zero.
    const PitInstant end{placedEnd_.load(std::memory_order_acquire)};
    return RenderedThrough() >= end && now >= end + quiet;
}

// Reads plain fields that Push and Render change without synchronisation, hence only after the
// stream has stopped.
TonePlayer::Counters TonePlayer::GetCounters() const {
    Counters counters;
    counters.stretches = stretches_;
    counters.lastHoldTicks = holdTicks_;
    counters.longestHoldTicks = longestHoldTicks_;
    counters.lateTones = renderer_.LateTones();
    counters.tonesDropped = tonesDropped_;
    counters.clock = clock_.GetCounters();
    return counters;
}

}  // namespace zelvoria
