#pragma once
// Where the console hands each tone of the timeline: the sound output, or the simulated speaker of
// the tests. A sound device hears a tone later than the timeline starts it; the sink says how much
// later, so that the console can keep the queue as the user hears it, as a speaker driven directly
// by the timer did.

#include <optional>

#include "console/tone_timeline.hpp"

namespace zelvoria {

// How a sink plays the first tone of a stretch of back-to-back tones, and with it the whole stretch.
struct ToneHearing {
    // Whole ticks the stretch starts later than asked for, because the stream had to wake (or
    // open) first: the console moves the stretch by as much, as if it had been asked for then.
    PitDuration wake;
    // Whole ticks from a tone's (moved) start on the timeline to the moment it is heard; the same
    // for every tone of the stretch.
    PitDuration hold;

    friend bool operator==(const ToneHearing&, const ToneHearing&) = default;
};

// A sink decides a stretch's hearing within this long of the start of its first tone; a tone
// still undecided then is not heard at all.
inline constexpr PitDuration kHearingDecisionBound = PitDuration::FromNanoseconds(1'000'000'000);

// Silence long enough to pause the stream after: tones a few hundred milliseconds apart (a sweep's
// steps, a closing signal) share one running stream and one hold, while a screen waiting after its
// last tone (the menu, the chart, the results table after its beep) is asleep a second later.
inline constexpr PitDuration kQuietBeforePause = PitDuration::FromNanoseconds(1'000'000'000);

class ToneSink {
public:
    virtual ~ToneSink() = default;

    // A tone has been put on the timeline. Called on the program's thread as each tone is
    // queued; never blocks. A tone that continues the one before it (it starts where that one
    // ends) belongs to its stretch.
    virtual void ToneScheduled(const ScheduledTone& tone) = 0;

    // For the first tone of a stretch (one already handed over): how it is heard. Empty while
    // that is not decided yet (the device is opening, waking or taking the tone). {0, 0} when it
    // will not be heard at all (no device, a device lost, the bound passed). Never blocks.
    virtual std::optional<ToneHearing> HearingOf(const ScheduledTone& first) = 0;

    // A descriptor that becomes readable when a decision may have been made, for a wait to watch
    // instead of asking again and again; -1 when decisions are made at once.
    virtual int DecisionFd() const { return -1; }
};

}  // namespace zelvoria
