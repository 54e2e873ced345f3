#pragma once
// Where the console hands each tone of the timeline: the sound output, or the simulated speaker of
// the tests. A sound device hears a tone later than the timeline starts it; the sink says how much
// later, so that a clock reading can wait for the tone to be heard, as it would be at once on a
// speaker driven directly by the timer.

#include <optional>

#include "console/tone_timeline.hpp"

namespace zelvoria {

class ToneSink {
public:
    virtual ~ToneSink() = default;

    // A tone has been put on the timeline. Called on the program's thread as each tone is
    // queued; never blocks.
    virtual void ToneScheduled(const ScheduledTone& tone) = 0;

    // When `tone` (one already handed over) begins to be heard, on the run clock: its start held
    // back by a whole number of ticks, the same for every tone of a stretch of back-to-back tones.
    // Its start itself when it will not be heard at all (no device, a device lost). Empty while
    // that is not decided yet (the device is opening or waking); it is decided within a second.
    // Never blocks.
    virtual std::optional<PitInstant> HeardAt(const ScheduledTone& tone) = 0;
};

}  // namespace zelvoria
