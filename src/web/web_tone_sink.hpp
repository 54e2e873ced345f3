#pragma once
// The tone sink of the web page: the program's band-limited squares rendered as the timeline
// reaches them and handed to the audio context at exact frames, each stretch heard a whole number
// of ticks after its start on the timeline, at the instant getOutputTimestamp() says.
//
// The hold is chosen when a stretch comes to a context that has just started running: the fewest
// whole ticks from the tone's start to the earliest frame that can still be placed (the context's
// current time and a margin for the hand-over), heard when its output timestamp says. Every later
// stretch keeps that hold, so pauses between stretches are heard as asked; a stretch that cannot
// be met with it (the page's thread was late, the context had to wake) is moved later by whole
// ticks, its wake. After kQuietBeforePause of silence the context is put to sleep; the next
// stretch wakes it, its decision waits until the context runs again (the program's wait for it
// ends when the context changes state) and a running context chooses its hold afresh. A stretch
// undecided past kHearingDecisionBound, or asked for when there is no context (no key has started
// one, or the browser refused it), is not heard: the run keeps the same timing, silent.
//
// Everything runs on the page's one thread, between the program's steps and in its waits.

#include <cstdint>
#include <optional>
#include <vector>

#include "console/sound/square_wave_renderer.hpp"
#include "console/sound/tone_ring.hpp"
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

    // Renders and hands over the frames heard up to `now` + the hold; puts the context to sleep
    // once it has been quiet long enough.
    PitInstant Run(PitInstant now) override;

    // Whether a tone was asked for while there was no context to play it.
    bool MissedTones() const { return missed_; }
    // Whether no tone waits to be rendered.
    bool Idle() const { return ring_.Peek() == nullptr; }

private:
    PitInstant NowInstant() { return clock_.InstantAt(port_.NowMs()); }
    // Decides the stretch of `decidedFor_` if the context runs.
    void TryDecide();
    ToneHearing Decide(const AudioTimes& times);
    void Hand(const ScheduledTone& moved);
    // The context frame of timeline frame 0, from the context's output timestamp.
    std::int64_t FrameOffset(const AudioTimes& times) const;
    PitInstant InstantOfFrame(std::int64_t timelineFrame) const;
    void RenderThrough(PitInstant heardBy);

    AudioPort& port_;
    const PageClock& clock_;
    std::optional<SquareWaveRenderer> renderer_;
    ToneRing ring_;  // tones as heard: moved by their wake and hold
    std::vector<float> samples_;

    // The stretch under way, as asked for; its hearing once decided.
    ScheduledTone decidedFor_{PitInstant::Never(), PitInstant::Never(), 1};
    std::optional<ToneHearing> decided_;
    bool stretchHeard_ = false;
    PitInstant lastEnd_{PitInstant::Never()};  // on the timeline as the console moved it
    PitInstant lastHeardEnd_{};

    bool holdChosen_ = false;  // since the context last started running
    bool putToSleep_ = false;
    PitDuration hold_{};
    std::int64_t frameOffset_ = 0;    // context frame minus timeline frame
    std::int64_t renderedFrame_ = 0;  // the next timeline frame to render
    bool missed_ = false;
};

}  // namespace zelvoria
