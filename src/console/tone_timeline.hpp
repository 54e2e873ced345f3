#pragma once
// The tone queue as a timeline: every tone gets its start and end instant when it is queued.
// One tone sounds and at most two wait; queued tones follow each other without a gap, and a tone
// that finds nothing sounding starts at once. The audio output only renders what this decides.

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

// floor(1193182 / frequency), for a whole frequency from 37 to 32767 Hz.
std::int32_t PitchDivisor(Hertz frequency);
// The duration rounded to the nearest 1/32 tick, at least 1/32 tick.
PitDuration ToneLength(ClockTicks duration);

class ToneTimeline {
public:
    static constexpr int kWaitingCapacity = 2;  // tones that may wait besides the one sounding

    // The instant from which a tone may be queued: `now` while the queue has room, otherwise the
    // end of the tone sounding at `now`.
    PitInstant AdmissionTime(PitInstant now) const;
    // Queues a tone at `now`, which must not be before AdmissionTime(now): it starts when the
    // last queued tone ends, or at `now` when nothing sounds.
    ScheduledTone Enqueue(PitInstant now, std::int32_t divisor, PitDuration length);
    // When the last queued tone ends (or ended); the start of the run before any tone.
    PitInstant LastEnd() const { return lastEnd_; }
    // The tones queued that had not ended at the last Enqueue, in order (some may have ended since).
    const std::deque<ScheduledTone>& Unfinished() const { return unfinished_; }

private:
    void Forget(PitInstant now);  // drops tones that have ended by `now`

    std::deque<ScheduledTone> unfinished_;
    PitInstant lastEnd_{};
};

}  // namespace zelvoria
