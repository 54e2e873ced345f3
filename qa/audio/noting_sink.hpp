#pragma once
// A tone sink in front of a sound output that notes what the console does with it: every stretch
// of back-to-back tones as it stands on the timeline (its first tone moved by its wake once the
// output has decided), when each tone was handed over, and the hearing decided for the stretch.

#include <optional>
#include <vector>

#include "console/run_clock.hpp"
#include "console/tone_sink.hpp"

namespace zelvoria {

struct NotedTone {
    ScheduledTone tone;    // on the timeline
    PitInstant handedAt;  // when the console handed it over
};

struct NotedStretch {
    std::vector<NotedTone> tones;
    std::optional<ToneHearing> hearing;  // once decided

    // When tone `i` is heard, by the output's word.
    PitInstant HeardStart(std::size_t i = 0) const { return tones[i].tone.start + hearing.value_or(ToneHearing{}).hold; }
};

class NotingSink final : public ToneSink {
public:
    NotingSink(ToneSink& next, const RunClock& clock) : next_(next), clock_(clock) {}

    void ToneScheduled(const ScheduledTone& tone) override {
        // As the console's queue tells: a tone that starts where the last one ends continues it.
        const bool continues = !stretches_.empty() && tone.start == stretches_.back().tones.back().tone.end;
        if (!continues) stretches_.emplace_back();
        stretches_.back().tones.push_back({tone, clock_.Now()});
        next_.ToneScheduled(tone);
    }
    std::optional<ToneHearing> HearingOf(const ScheduledTone& first) override {
        const std::optional<ToneHearing> hearing = next_.HearingOf(first);
        if (hearing && !stretches_.empty()) {
            NotedStretch& last = stretches_.back();
            if (!last.hearing && last.tones.front().tone == first) {
                last.hearing = hearing;
                ScheduledTone& moved = last.tones.front().tone;
                moved = {moved.start + hearing->wake, moved.end + hearing->wake, moved.divisor};
            }
        }
        return hearing;
    }
    int DecisionFd() const override { return next_.DecisionFd(); }

    const std::vector<NotedStretch>& Stretches() const { return stretches_; }

private:
    ToneSink& next_;
    const RunClock& clock_;
    std::vector<NotedStretch> stretches_;
};

}  // namespace zelvoria
