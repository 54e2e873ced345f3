#pragma once
// The simulated platform's speaker: records every tone handed to it and hears each one a fixed
// whole number of ticks after its start on the timeline (none unless a test sets it), as a sound
// device with that delay would. It can also make a stretch that follows a quiet spell start late,
// as a stream that was paused and must wake first.

#include <vector>

#include "console/tone_sink.hpp"

namespace zelvoria {

class SimSpeaker final : public ToneSink {
public:
    // Every stretch from now on is heard `ticks` whole ticks after its start.
    void SetHoldTicks(int ticks) { hearing_.hold = PitDuration::Ticks(ticks); }
    // A stretch whose first tone comes at least `quiet` after the last tone ended (or the first
    // of all) starts `ticks` whole ticks late.
    void SetWakeTicks(int ticks, PitDuration quiet) {
        wake_ = PitDuration::Ticks(ticks);
        quiet_ = quiet;
    }

    // The tones on the timeline, each first tone of a stretch moved by its wake as the console
    // moves it.
    const std::vector<ScheduledTone>& Tones() const { return tones_; }
    // The same tones as heard: each held.
    const std::vector<ScheduledTone>& HeardTones() const { return heard_; }

    void ToneScheduled(const ScheduledTone& tone) override {
        // Tones after a stretch's first come on the timeline as the console moved it.
        const bool continues = !tones_.empty() && tone.start == tones_.back().end;
        ScheduledTone placed = tone;
        if (!continues) {
            const bool woken = tones_.empty() || tone.start - tones_.back().end >= quiet_;
            decided_ = {woken ? wake_ : PitDuration{}, hearing_.hold};
            stretchStart_ = tone.start;
            placed.start = placed.start + decided_.wake;
            placed.end = placed.end + decided_.wake;
        }
        tones_.push_back(placed);
        heard_.push_back({placed.start + decided_.hold, placed.end + decided_.hold, placed.divisor});
    }
    std::optional<ToneHearing> HearingOf(const ScheduledTone& first) override {
        if (first.start != stretchStart_) return ToneHearing{};
        return decided_;
    }

private:
    ToneHearing hearing_{};
    PitDuration wake_{};
    PitDuration quiet_{};
    PitInstant stretchStart_{PitInstant::Never()};
    ToneHearing decided_{};
    std::vector<ScheduledTone> tones_;
    std::vector<ScheduledTone> heard_;
};

}  // namespace zelvoria
