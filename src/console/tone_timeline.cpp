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
    while (!unfinished_.empty() && unfinished_.front().HeardEnd() <= now) unfinished_.pop_front();
}

PitInstant ToneTimeline::RoomHeardAt(PitInstant now) const {
    // Tones still to be heard to their end at `now` are the one sounding and those waiting; short
    // tones let in sooner may make them more than the queue holds. Room comes as the user hears it
    // when all but kWaitingCapacity of them have ended.
    auto unfinished = std::count_if(unfinished_.begin(), unfinished_.end(),
                                    [now](const QueuedTone& queued) { return queued.HeardEnd() > now; });
    if (unfinished <= kWaitingCapacity) return now;
    return unfinished_[unfinished_.size() - 1 - kWaitingCapacity].HeardEnd();
}

PitInstant ToneTimeline::AdmissionTime(PitInstant now) const {
    auto unfinished = std::count_if(unfinished_.begin(), unfinished_.end(),
                                    [now](const QueuedTone& queued) { return queued.HeardEnd() > now; });
    if (unfinished <= kWaitingCapacity) return now;
    const PitInstant soundingEnds = unfinished_[unfinished_.size() - static_cast<std::size_t>(unfinished)].HeardEnd();
    // The next tone must still reach the device a hold before it is heard, behind the last one:
    // tones shorter together than the hold (a blip of short tones) are let in that much sooner,
    // so they are heard whole.
    return std::max(now, std::min(soundingEnds, last_.tone.end));
}

const QueuedTone& ToneTimeline::Enqueue(PitInstant now, std::int32_t divisor, PitDuration length) {
    Forget(now);
    QueuedTone queued;
    queued.tone.start = std::max(now, last_.tone.end);
    queued.tone.end = queued.tone.start + length;
    queued.tone.divisor = divisor;
    queued.continues = anyQueued_ && queued.tone.start == last_.tone.end;
    if (queued.continues) queued.hold = last_.hold;
    unfinished_.push_back(queued);
    last_ = queued;
    anyQueued_ = true;
    return unfinished_.back();
}

const QueuedTone& ToneTimeline::SetHearing(PitDuration wake, PitDuration hold) {
    QueuedTone& queued = unfinished_.back();
    queued.tone.start = queued.tone.start + wake;
    queued.tone.end = queued.tone.end + wake;
    queued.hold = hold;
    last_ = queued;
    return queued;
}

PitInstant ToneTimeline::LastHeardEnd() const { return last_.HeardEnd(); }

}  // namespace zelvoria
