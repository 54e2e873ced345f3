#pragma once
// The simulated platform's speaker: records every tone handed to it and hears each one a fixed
// whole number of ticks after its start on the timeline (none unless a test sets it), as a sound
// device that holds its stretches back would.

#include <vector>

#include "console/tone_sink.hpp"

namespace zelvoria {

class SimSpeaker final : public ToneSink {
public:
    // Every tone from now on is heard `ticks` whole ticks after its start.
    void SetHoldTicks(int ticks) { hold_ = PitDuration::Ticks(ticks); }

    const std::vector<ScheduledTone>& Tones() const { return tones_; }

    void ToneScheduled(const ScheduledTone& tone) override { tones_.push_back(tone); }
    std::optional<PitInstant> HeardAt(const ScheduledTone& tone) override { return tone.start + hold_; }

private:
    PitDuration hold_{};
    std::vector<ScheduledTone> tones_;
};

}  // namespace zelvoria
