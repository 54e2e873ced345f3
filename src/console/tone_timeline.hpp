#pragma once
// The tone queue as a timeline: every tone gets its start and end instant when it is queued, and
// the time from its start to the moment it is heard (its hold) once the sound output has said.
// One tone sounds and at most two wait, counted as the user hears them; queued tones follow each
// other without a gap, and a tone that finds nothing sounding starts at once. The audio output
// only renders what this decides.

#include <cstdint>
#include <deque>

#include "console/pit_time.hpp"
#include "console/units.hpp"

namespace zelvoria {

struct ScheduledTone {
    PitInstant start;
    PitInstant end;
    std::int32_t divisor = 1;  // the pitch is kPitchClockHz / divisor

    double PitchHz() const { return static_cast<double>(kPitchClockHz) / divisor; }
    friend bool operator==(const ScheduledTone&, const ScheduledTone&) = default;
};

// A queued tone with its hold: heard from start + hold to end + hold.
struct QueuedTone {
    ScheduledTone tone;
    PitDuration hold;
    bool continues = false;  // starts where the tone before it ends: same stretch, same hold

    PitInstant HeardStart() const { return tone.start + hold; }
    PitInstant HeardEnd() const { return tone.end + hold; }
};

// floor(1193182 / frequency), for a whole frequency from 37 to 32767 Hz.
std::int32_t PitchDivisor(Hertz frequency);
// The duration rounded to the nearest 1/32 tick, at least 1/32 tick.
PitDuration ToneLength(ClockTicks duration);

class ToneTimeline {
public:
    static constexpr int kWaitingCapacity = 2;  // tones that may wait besides the one sounding

    // The instant from which a tone may be queued: `now` while the queue has room, otherwise the
    // moment the tone heard at `now` ends, or sooner where the tones waiting are too short to
    // cover the hold: the new tone must be handed over while the last one has still to start.
    PitInstant AdmissionTime(PitInstant now) const;
    // When the queue has room as the user hears it: `now` while it has, otherwise the moment enough
    // of the tones still to be heard have ended for a tone to be queued behind the rest.
    PitInstant RoomHeardAt(PitInstant now) const;
    // Queues a tone at `now`, which must not be before AdmissionTime(now): it starts when the
    // last queued tone ends, or at `now` when that one has ended; a tone that continues the last
    // one takes its hold, the first of a stretch has none until SetHearing.
    const QueuedTone& Enqueue(PitInstant now, std::int32_t divisor, PitDuration length);
    // The sink's word on the last tone queued, the first of its stretch: it moves by `wake` and is
    // heard `hold` after that.
    const QueuedTone& SetHearing(PitDuration wake, PitDuration hold);
    // When the last queued tone is heard to end; the start of the run before any tone.
    PitInstant LastHeardEnd() const;
    // The tones queued that were still to be heard at the last Enqueue, in order.
    const std::deque<QueuedTone>& Unfinished() const { return unfinished_; }

private:
    void Forget(PitInstant now);  // drops tones heard to their end by `now`

    std::deque<QueuedTone> unfinished_;
    QueuedTone last_{};
    bool anyQueued_ = false;
};

}  // namespace zelvoria
