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

ToneHearing WebToneSink::Decide(const ScheduledTone& first) {
    const std::optional<AudioTimes> times = port_.Times();
    if (!times || times->sampleRate <= 0) {
        // Heard nowhere: the next running context chooses its hold afresh.
        holdChosen_ = false;
        stretchHeard_ = false;
        missed_ = true;
        return {};
    }
    const int rate = static_cast<int>(std::lround(times->sampleRate));
    if (!renderer_ || renderer_->SampleRate() != rate) {
        renderer_.emplace(rate);
        holdChosen_ = false;
        renderedFrame_ = 0;
    }
    // Between stretches nothing is left to render, so the frames are tied to the context afresh:
    // the page's clock and the audio clock drift apart only over a stretch.
    if (Idle()) frameOffset_ = FrameOffset(*times);
    stretchHeard_ = true;

    const auto earliestFrame =
        static_cast<std::int64_t>(std::ceil((times->currentTime + kPlacementMarginSeconds) * times->sampleRate));
    const PitInstant earliest = InstantOfFrame(earliestFrame - frameOffset_);
    ToneHearing hearing{};
    if (!holdChosen_) {
        hold_ = CeilTicks(earliest - first.start);
        holdChosen_ = true;
    } else {
        hearing.wake = CeilTicks(earliest - (first.start + hold_));
    }
    hearing.hold = hold_;
    return hearing;
}

void WebToneSink::ToneScheduled(const ScheduledTone& tone) {
    const bool continues = tone.start == lastEnd_;
    ScheduledTone moved = tone;
    if (!continues) {
        decidedFor_ = tone;
        decided_ = Decide(tone);
        moved.start = moved.start + decided_.wake;
        moved.end = moved.end + decided_.wake;
    }
    lastEnd_ = moved.end;
    if (!stretchHeard_) return;
    ring_.Push({moved.start + decided_.hold, moved.end + decided_.hold, moved.divisor});
    // A stretch's first tone is scheduled at the instant it is asked for: what is heard up to a
    // hold from then goes out now.
    if (!continues) RenderThrough(tone.start + decided_.hold);
}

std::optional<ToneHearing> WebToneSink::HearingOf(const ScheduledTone& first) {
    if (first != decidedFor_) return ToneHearing{};
    return decided_;
}

PitInstant WebToneSink::Run(PitInstant now) {
    if (Idle()) return PitInstant::Never();
    RenderThrough(now + hold_);
    return Idle() ? PitInstant::Never() : now + kRenderPeriod;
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
