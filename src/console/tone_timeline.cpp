/*
 * Places each tone on one time axis by adding its length to the end of the tone before it. A
 * caller gets an instant from AdmissionTime and passes it to Enqueue, which drops ended tones and
 * appends the new one. No start comes before the previous end, so the deque stays in time order.
 */
#include "console/tone_timeline.hpp"

#include <algorithm>
#include <cmath>

namespace zelvoria {

std::int32_t PitchDivisor(Hertz frequency) {
    return static_cast<std::int32_t>(std::floor(static_cast<double>(kPitchClockHz) / frequency.Value()));
}

PitDuration ToneLength(ClockTicks duration) {
    // 0.1 tick gives 3.2 and so 3 grains; a length of 0 is raised to 1.
    const std::int64_t grains = std::llround(static_cast<double>(duration.Value()) * 32.0);
    return PitDuration::ToneGrains(std::max<std::int64_t>(grains, 1));
}

void ToneTimeline::Forget(PitInstant now) {
    while (!unfinished_.empty() && unfinished_.front().end <= now) unfinished_.pop_front();
}

PitInstant ToneTimeline::AdmissionTime(PitInstant now) const {
    // Tones still unfinished at `now` are the one sounding and those waiting behind it.
    auto unfinished = std::count_if(unfinished_.begin(), unfinished_.end(),
                                    [now](const ScheduledTone& tone) { return tone.end > now; });
    if (unfinished <= kWaitingCapacity) return now;
    // Ended tones may still sit at the front, since only Enqueue drops them, so the index counts
    // from the back: with 4 stored and 3 unfinished, it is 1.
    return unfinished_[unfinished_.size() - static_cast<std::size_t>(unfinished)].end;
}

ScheduledTone ToneTimeline::Enqueue(PitInstant now, std::int32_t divisor, PitDuration length) {
    Forget(now);
    ScheduledTone tone;
    tone.start = std::max(now, lastEnd_);
    tone.end = tone.start + length;
    tone.divisor = divisor;
    unfinished_.push_back(tone);
    lastEnd_ = tone.end;
    return tone;
}

}  // namespace zelvoria
