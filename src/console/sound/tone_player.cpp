#include "console/sound/tone_player.hpp"

#include <algorithm>

namespace zelvoria {

namespace {

// A stretch's onset is placed at least this long after the instant its first buffer is heard, for
// the mapping's corrections of a frame or two.
constexpr PitDuration kPlacementMargin = PitDuration::FromNanoseconds(1'000'000);
// A moved stretch starts at least this long after it was decided, so the program's thread, woken
// by the decision, is back before the moved start and goes on from exactly there.
constexpr PitDuration kWakeSlack = PitDuration::FromNanoseconds(2'000'000);
// The last tone counts as played out this long after the mapping says it was heard: the mapping
// may be off by a server's wander of a few milliseconds, and by a correction still waiting for
// silence, and a stream stopped on the mapping's word would cut the tone's end.
constexpr PitDuration kPlayedOutMargin = PitDuration::FromNanoseconds(20'000'000);
constexpr int kFieldBits = 8;
constexpr std::uint64_t kFieldMask = (std::uint64_t{1} << kFieldBits) - 1;
constexpr int kMostTicks = static_cast<int>(kFieldMask);

// The fewest whole ticks that reach `d` (0 for none).
int TicksReaching(PitDuration d) {
    if (d.count <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>((d.count + kPitPerTick - 1) / kPitPerTick, kMostTicks));
}

ScheduledTone HeldBack(const ScheduledTone& tone, int ticks) {
    const PitDuration shift = PitDuration::Ticks(ticks);
    return {tone.start + shift, tone.end + shift, tone.divisor};
}

}  // namespace

TonePlayer::TonePlayer(int sampleRate, const RunClock& runClock, std::int64_t primingNs,
                       std::int64_t nudgeThresholdNs, std::int64_t stallThresholdNs,
                       std::shared_ptr<const WakeSignal> decided)
    : runClock_(runClock),
      decided_(std::move(decided)),
      renderer_(sampleRate),
      clock_(sampleRate, runClock.ZeroNanoseconds(), 0, primingNs, nudgeThresholdNs, stallThresholdNs) {}

void TonePlayer::Push(const ScheduledTone& tone) {
    if (Lost()) return;
    if (incoming_.Push(tone)) {
        pushed_.fetch_add(1, std::memory_order_release);
    } else {
        ++tonesDropped_;
    }
}

std::optional<ToneHearing> TonePlayer::HearingOf(const ScheduledTone& first) const {
    if (Lost()) return ToneHearing{};
    const std::uint64_t count = decisionCount_.load(std::memory_order_acquire);
    const std::uint64_t oldest = count > kDecisions ? count - kDecisions : 0;
    for (std::uint64_t i = count; i > oldest; --i) {
        const std::uint64_t decision = decisions_[(i - 1) % kDecisions].load(std::memory_order_acquire);
        if (static_cast<std::int64_t>(decision >> (2 * kFieldBits)) == first.start.count) {
            return ToneHearing{PitDuration::Ticks(static_cast<std::int64_t>((decision >> kFieldBits) & kFieldMask)),
                               PitDuration::Ticks(static_cast<std::int64_t>(decision & kFieldMask))};
        }
    }
    return std::nullopt;
}

void TonePlayer::Publish(PitInstant stretchStart, int wakeTicks, int holdTicks) {
    const std::uint64_t count = decisionCount_.load(std::memory_order_relaxed);
    const auto packed = (static_cast<std::uint64_t>(stretchStart.count) << (2 * kFieldBits)) |
                        (static_cast<std::uint64_t>(wakeTicks) << kFieldBits) | static_cast<std::uint64_t>(holdTicks);
    decisions_[count % kDecisions].store(packed, std::memory_order_release);
    decisionCount_.store(count + 1, std::memory_order_release);
    if (decided_) decided_->Raise();
}

PitInstant TonePlayer::InstantOfFrame(std::int64_t frame) const {
    // Frame n of the grid is the instant n * kPitHz / rate, rounded down.
    const std::int64_t scaled = frame * kPitHz;
    std::int64_t count = scaled / renderer_.SampleRate();
    if (count * renderer_.SampleRate() > scaled) --count;
    return PitInstant{count};
}

void TonePlayer::TakeIncoming(PitInstant heardNow, PitInstant renderedAt, PitDuration holdDelay, PitDuration period,
                              bool timingFresh) {
    while (const ScheduledTone* tone = incoming_.Peek()) {
        const bool continues = anyTaken_ && tone->start == lastTakenEnd_;
        int wake = 0;
        if (!continues) {
            // A new stretch: decided only on a reading of this very buffer.
            if (!timingFresh) break;
            if (!holdChosen_ || PitDuration::Ticks(holdTicks_) < holdDelay + kPlacementMargin) {
                holdChosen_ = true;
                holdTicks_ = TicksReaching(holdDelay + period + kPlacementMargin);
            }
            // Never over what an earlier stretch still has to play.
            const PitInstant stillSounding{placedEnd_.load(std::memory_order_relaxed)};
            if (anyTaken_ && tone->start + PitDuration::Ticks(holdTicks_) < stillSounding) {
                holdTicks_ = TicksReaching(stillSounding - tone->start);
            }
            if (tone->start + PitDuration::Ticks(holdTicks_) < heardNow + kPlacementMargin) {
                // Too late for the hold: the stretch starts later by whole ticks, after this
                // decision has reached the program's thread.
                wake = TicksReaching(renderedAt + kWakeSlack - tone->start);
                while (wake < kMostTicks &&
                       tone->start + PitDuration::Ticks(wake + holdTicks_) < heardNow + kPlacementMargin) {
                    ++wake;
                }
            }
        }
        const ScheduledTone placed = HeldBack(*tone, wake + holdTicks_);
        if (!placed_.Push(placed)) break;  // the renderer has not caught up: next time
        if (!continues) {
            ++stretches_;
            if (wake > 0) ++wakes_;
            longestHoldTicks_ = std::max(longestHoldTicks_, holdTicks_);
            Publish(tone->start, wake, holdTicks_);
        }
        anyTaken_ = true;
        lastTakenEnd_ = tone->end + PitDuration::Ticks(wake);
        placedEnd_.store(placed.end.count, std::memory_order_release);
        incoming_.Pop();
        taken_.fetch_add(1, std::memory_order_release);
    }
}

void TonePlayer::ReplayDroppedTail(std::int64_t frames) {
    const int dropped = static_cast<int>(std::clamp<std::int64_t>(frames, 0, recentFrames_));
    if (dropped == 0 || replayFrom_ != replayEnd_) return;  // nothing to play again, or still replaying
    for (int i = 0; i < dropped; ++i) {
        replay_[i] = recent_[(recentEnd_ + kMaxReplayFrames - dropped + i) % kMaxReplayFrames];
    }
    replayFrom_ = 0;
    replayEnd_ = dropped;
    ++replays_;
    clock_.HoldBack(dropped);
}

std::int64_t TonePlayer::TimelineFrameOf(std::int64_t streamFrame, std::int64_t speakerNs) {
    if (restart_.exchange(false, std::memory_order_acq_rel)) {
        clock_.Reanchor();
        holdChosen_ = false;
        replayFrom_ = replayEnd_ = 0;
    }
    // A stretch played late after a replay is put back in place once it has been played out and
    // nothing waits to sound: the jump is then over silence.
    if (clock_.Lagging() && replayFrom_ == replayEnd_ &&
        placedEnd_.load(std::memory_order_relaxed) <= renderedThrough_.load(std::memory_order_relaxed)) {
        clock_.CatchUp();
    }
    return clock_.TimelineFrame(streamFrame, speakerNs);
}

void TonePlayer::Anticipate(std::int64_t streamFrame, std::int64_t speakerNs, std::int64_t readDelayNs,
                            std::int64_t renderedNs) {
    const PitInstant renderedAt = runClock_.InstantAt(renderedNs);
    const PitInstant heardNow = InstantOfFrame(TimelineFrameOf(streamFrame, speakerNs));
    TakeIncoming(heardNow, renderedAt, PitDuration::FromNanoseconds(readDelayNs), PitDuration{}, true);
}

void TonePlayer::Render(float* out, int frames, int channels, std::int64_t streamFrame, std::int64_t speakerNs,
                        bool timingFresh, std::int64_t renderedNs) {
    const PitInstant renderedAt = runClock_.InstantAt(renderedNs);
    const std::int64_t first = TimelineFrameOf(streamFrame, speakerNs);
    const PitDuration period{static_cast<std::int64_t>(frames) * kPitHz / renderer_.SampleRate()};
    const PitInstant heardNow = InstantOfFrame(first);
    TakeIncoming(heardNow, renderedAt, heardNow - renderedAt, period, timingFresh);
    // Frames played again come first; the renderer goes on from where it stopped.
    const int replayed = std::min(frames, replayEnd_ - replayFrom_);
    for (int i = 0; i < replayed; ++i) {
        std::fill_n(out + static_cast<std::ptrdiff_t>(i) * channels, channels, replay_[replayFrom_ + i]);
    }
    replayFrom_ += replayed;
    renderer_.Render(out + static_cast<std::ptrdiff_t>(replayed) * channels, frames - replayed, channels,
                     first + replayed, placed_);
    const int kept = std::min(frames, kMaxReplayFrames);
    for (int i = frames - kept; i < frames; ++i) {
        recent_[recentEnd_] = out[static_cast<std::ptrdiff_t>(i) * channels];
        recentEnd_ = (recentEnd_ + 1) % kMaxReplayFrames;
    }
    recentFrames_ = std::min(recentFrames_ + kept, kMaxReplayFrames);
    renderedThrough_.store(InstantOfFrame(first + frames).count, std::memory_order_release);
    lastRenderAt_.store(renderedAt.count, std::memory_order_release);
}

bool TonePlayer::PlayedOut(PitInstant now) const {
    if (taken_.load(std::memory_order_acquire) != pushed_.load(std::memory_order_acquire)) return false;
    const PitInstant end{placedEnd_.load(std::memory_order_acquire)};
    return RenderedThrough() >= end && now >= end + kPlayedOutMargin;
}

bool TonePlayer::QuietFor(PitInstant now, PitDuration quiet) const {
    if (taken_.load(std::memory_order_acquire) != pushed_.load(std::memory_order_acquire)) return false;
    const PitInstant end{placedEnd_.load(std::memory_order_acquire)};
    return RenderedThrough() >= end && now >= end + quiet;
}

TonePlayer::Counters TonePlayer::GetCounters() const {
    Counters counters;
    counters.stretches = stretches_;
    counters.wakes = wakes_;
    counters.lastHoldTicks = holdTicks_;
    counters.longestHoldTicks = longestHoldTicks_;
    counters.lateTones = renderer_.LateTones();
    counters.tonesDropped = tonesDropped_;
    counters.replays = replays_;
    counters.pathChanges = pathChanges_;
    counters.clock = clock_.GetCounters();
    return counters;
}

}  // namespace zelvoria
