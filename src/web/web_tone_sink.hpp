#pragma once
// The tone sink of the web page: the program's band-limited squares rendered a little ahead of the
// audio context's clock and handed to it at exact frames, each stretch heard a whole number of
// ticks after its start on the timeline, at the instant getOutputTimestamp() says.
//
// The hold is chosen when the first stretch comes to a running context: the fewest whole ticks
// from the tone's start to the earliest frame that can still be placed (the context's current
// time and a margin for the hand-over), heard when its output timestamp says. Every later stretch
// keeps that hold, so pauses between stretches are heard as asked; a stretch that cannot be met
// with it (the page's thread was late) is moved later by whole ticks, its wake. Each decision is
// made when the stretch's first tone is scheduled, so HearingOf never has to wait. A context that
// is not running (no key has started it yet, or the browser refused) hears nothing: the run keeps
// the same timing, silent.
//
// Everything runs on the page's one thread, between the program's steps and in its waits.

#include <cstdint>
#include <optional>
#include <vector>

#include "console/audio/square_wave_renderer.hpp"
#include "console/audio/tone_ring.hpp"
#include "console/tone_sink.hpp"
#include "web/audio_port.hpp"
#include "web/page_clock.hpp"
#include "web/wait_work.hpp"

namespace zelvoria {

class WebToneSink final : public ToneSink, public WaitWork {
public:
    // Samples are rendered as the timeline reaches them, a hold ahead of when they are heard
    // (as a sound card's callback renders them), and handed over at least this long before the
    // context plays them: the hold covers it, and the waits wake often enough to keep it.
    static constexpr double kPlacementMarginSeconds = 0.030;
    static constexpr PitDuration kRenderPeriod = PitDuration::FromNanoseconds(8'000'000);

    WebToneSink(AudioPort& port, const PageClock& clock);

    void ToneScheduled(const ScheduledTone& tone) override;
    std::optional<ToneHearing> HearingOf(const ScheduledTone& first) override;

    // Renders and hands over the frames heard up to `now` + the hold.
    PitInstant Run(PitInstant now) override;

    // Whether a tone was asked for while the context was not running.
    bool MissedTones() const { return missed_; }
    // Whether no tone waits to be rendered.
    bool Idle() const { return ring_.Peek() == nullptr; }

private:
    ToneHearing Decide(const ScheduledTone& first);
    // The context frame of timeline frame 0, from the context's output timestamp.
    std::int64_t FrameOffset(const AudioTimes& times) const;
    PitInstant InstantOfFrame(std::int64_t timelineFrame) const;
    void RenderThrough(PitInstant heardBy);

    AudioPort& port_;
    const PageClock& clock_;
    std::optional<SquareWaveRenderer> renderer_;
    ToneRing ring_;  // tones as heard: moved by their wake and hold
    std::vector<float> samples_;

    // The stretch under way, on the timeline as the console moves it.
    ScheduledTone decidedFor_{PitInstant::Never(), PitInstant::Never(), 1};
    ToneHearing decided_{};
    bool stretchHeard_ = false;
    PitInstant lastEnd_{PitInstant::Never()};

    bool holdChosen_ = false;
    PitDuration hold_{};
    std::int64_t frameOffset_ = 0;   // context frame minus timeline frame
    std::int64_t renderedFrame_ = 0;  // the next timeline frame to render
    bool missed_ = false;
};

}  // namespace zelvoria
