#include "web/web_tone_sink.hpp"

#include <algorithm>
#include <cmath>

namespace zelvoria {
namespace {

// The fewest whole ticks that cover `d` (none for a length that is not positive).
PitDuration CeilTicks(PitDuration d) {
    if (d <= PitDuration{}) return PitDuration{};
    return PitDuration::Ticks((d.count + kPitPerTick - 1) / kPitPerTick);
}

}  // namespace

WebToneSink::WebToneSink(AudioPort& port, const PageClock& clock) : port_(port), clock_(clock) {}

std::int64_t WebToneSink::FrameOffset(const AudioTimes& times) const {
    // Timeline frame n is heard at performance.now() = zero + n / rate; the context time heard
    // then is heardContextTime + that less heardAtMs.
    const double seconds = times.heardContextTime + (clock_.ZeroMs() - times.heardAtMs) / 1000.0;
    return std::llround(seconds * times.sampleRate);
}

PitInstant WebToneSink::InstantOfFrame(std::int64_t timelineFrame) const {
    // The first instant whose frame this is not yet before: frame * kPitHz / rate, rounded up.
    const std::int64_t scaled = timelineFrame * kPitHz;
    const std::int64_t rate = renderer_->SampleRate();
    std::int64_t count = scaled / rate;
    if (count * rate < scaled) ++count;
    return PitInstant{count};
}

void WebToneSink::ToneScheduled(const ScheduledTone& tone) {
    if (tone.start == lastEnd_) {
        // The stretch goes on (the console hands it over only once its first tone is decided).
        lastEnd_ = tone.end;
        if (stretchHeard_) Hand(tone);
        return;
    }
    decidedFor_ = tone;
    decided_.reset();
    stretchHeard_ = false;
    lastEnd_ = tone.end;
    switch (port_.State()) {
    case AudioState::Unavailable:
        missed_ = true;
        decided_ = ToneHearing{};
        return;
    case AudioState::Asleep:
        putToSleep_ = false;
        port_.Wake();
        break;
    case AudioState::Running:
        break;
    }
    TryDecide();
}

std::optional<ToneHearing> WebToneSink::HearingOf(const ScheduledTone& first) {
    if (first != decidedFor_) return ToneHearing{};
    if (!decided_) TryDecide();
    if (!decided_ && NowInstant() >= first.start + kHearingDecisionBound) decided_ = ToneHearing{};
    return decided_;
}

void WebToneSink::TryDecide() {
    if (port_.State() != AudioState::Running) return;
    const std::optional<AudioTimes> times = port_.Times();
    if (!times || times->sampleRate <= 0) return;
    decided_ = Decide(*times);
    stretchHeard_ = true;
    ScheduledTone moved = decidedFor_;
    moved.start = moved.start + decided_->wake;
    moved.end = moved.end + decided_->wake;
    lastEnd_ = moved.end;
    Hand(moved);
    port_.NoteHeardAt(clock_.MsAt(moved.start + hold_));
    // What is heard up to a hold from now goes out at once.
    RenderThrough(NowInstant() + hold_);
}

ToneHearing WebToneSink::Decide(const AudioTimes& times) {
    const int rate = static_cast<int>(std::lround(times.sampleRate));
    if (!renderer_ || renderer_->SampleRate() != rate) {
        renderer_.emplace(rate);
        holdChosen_ = false;
        renderedFrame_ = 0;
    }
    // Between stretches nothing is left to render, so the frames are tied to the context afresh:
    // the page's clock and the audio clock drift apart only over a stretch.
    if (Idle()) frameOffset_ = FrameOffset(times);

    const auto earliestFrame =
        static_cast<std::int64_t>(std::ceil((times.currentTime + kPlacementMarginSeconds) * times.sampleRate));
    const PitInstant earliest = InstantOfFrame(earliestFrame - frameOffset_);
    // A context that has just started chooses the hold that covers its way to the speaker from
    // now: rendering a hold ahead of what is heard then keeps every sample handed over in time.
    if (!holdChosen_) {
        hold_ = CeilTicks(earliest - NowInstant());
        holdChosen_ = true;
    }
    // A stretch asked for too long ago for that (the page's thread was late, the context woke)
    // moves later by whole ticks.
    ToneHearing hearing{};
    hearing.wake = CeilTicks(earliest - (decidedFor_.start + hold_));
    hearing.hold = hold_;
    return hearing;
}

void WebToneSink::Hand(const ScheduledTone& moved) {
    const ScheduledTone heard{moved.start + hold_, moved.end + hold_, moved.divisor};
    ring_.Push(heard);
    lastHeardEnd_ = heard.end;
}

PitInstant WebToneSink::Run(PitInstant now) {
    if (!Idle()) {
        RenderThrough(now + hold_);
        return now + kRenderPeriod;
    }
    if (putToSleep_) return PitInstant::Never();
    // A context that runs with nothing to play sleeps after a quiet second too, the one the first
    // key started before any tone included (asked through its times, which, unlike its state, do
    // not make the page say it is silent while no key has started one yet).
    if (holdChosen_ ? port_.State() != AudioState::Running : !port_.Times()) return PitInstant::Never();
    const PitInstant sleepAt = lastHeardEnd_ + kQuietBeforePause;
    if (now < sleepAt) return sleepAt;
    port_.Sleep();
    putToSleep_ = true;
    holdChosen_ = false;  // the next running context chooses its own
    return PitInstant::Never();
}

void WebToneSink::RenderThrough(PitInstant heardBy) {
    if (!renderer_) return;
    const std::int64_t endFrame = renderer_->FrameAtOrAfter(heardBy);
    // Silence before the next tone is not handed over at all.
    if (const ScheduledTone* next = ring_.Peek()) {
        renderedFrame_ = std::max(renderedFrame_, std::min(endFrame, renderer_->FrameAtOrAfter(next->start)));
    }
    if (endFrame <= renderedFrame_) return;
    const auto frames = static_cast<int>(endFrame - renderedFrame_);
    samples_.resize(static_cast<std::size_t>(frames));
    renderer_->Render(samples_.data(), frames, 1, renderedFrame_, ring_);
    port_.Play(samples_.data(), frames, renderedFrame_ + frameOffset_);
    renderedFrame_ = endFrame;
}

}  // namespace zelvoria
