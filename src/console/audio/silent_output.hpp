#pragma once
// The output of a run with no sound: nothing is played and every tone counts as heard at its start,
// so the clock never waits for one; the run still lasts until its last tone would have ended.
// Says why there is no sound if a tone was asked for.

#include <string>

#include "console/audio/sound_output.hpp"
#include "console/run_clock.hpp"

namespace zelvoria {

class SilentOutput final : public SoundOutput {
public:
    // `reason`: why no device could be used, for the closing line.
    SilentOutput(const RunClock& runClock, std::string reason);

    void ToneScheduled(const ScheduledTone& tone) override;
    std::optional<ToneHearing> HearingOf(const ScheduledTone&) override { return ToneHearing{}; }
    void Finish(std::int64_t deadlineNs) override;
    void GiveUp() override {}
    std::string FailureCause() const override;
    SoundFigures Figures() const override { return {}; }
    bool Plays() const override { return false; }

private:
    const RunClock& runClock_;
    std::string reason_;
    bool toneAsked_ = false;
    PitInstant lastEnd_{};
    bool finished_ = false;
};

}  // namespace zelvoria
