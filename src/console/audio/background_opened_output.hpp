#pragma once
// Opens the sound output on a thread of its own, once the first tone is asked for, so that finding
// and opening the device never holds up a screen and a run that plays nothing never touches the
// sound system. The opening thread, and every thread a sound library starts from it, leave the
// watched signals to the logic thread. Tones queued before the device is open wait here and are handed over the moment it
// is. Every output goes through here, so here is where the bound on deciding a tone's hearing is
// kept, for the opening and for the open output alike: a tone still undecided
// kHearingDecisionBound after its start gives the sound up, and the run goes on in silence with the
// same timing. A device lost (its server gone) is looked for again at the next stretch: the chain is
// gone through anew, off this thread, so a restarted server plays again, and the line after the run
// then says the sound was interrupted. This is also where the line after the run gets its cause.
// Nothing here waits on the sound system without a bound; an opening that never ends is left
// behind at exit.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "console/audio/sound_output.hpp"
#include "console/run_clock.hpp"
#include "console/wake_signal.hpp"

namespace zelvoria {

class BackgroundOpenedOutput final : public SoundOutput {
public:
    // Opens an output; `decided` is to be raised by it whenever it decides a tone's hearing.
    using Opener = std::function<std::unique_ptr<SoundOutput>(std::shared_ptr<const WakeSignal> decided)>;

    // Runs `open` on a thread of its own at the first tone; `runClock` must outlive this output.
    // `decided`: the signal handed to `open` (a new one unless given).
    BackgroundOpenedOutput(const RunClock& runClock, Opener open,
                           std::shared_ptr<const WakeSignal> decided = std::make_shared<const WakeSignal>());
    ~BackgroundOpenedOutput() override;
    BackgroundOpenedOutput(const BackgroundOpenedOutput&) = delete;
    BackgroundOpenedOutput& operator=(const BackgroundOpenedOutput&) = delete;

    void ToneScheduled(const ScheduledTone& tone) override;
    std::optional<ToneHearing> HearingOf(const ScheduledTone& first) override;
    int DecisionFd() const override { return decided_->Fd(); }
    void Finish(std::int64_t deadlineNs) override;
    void GiveUp() override;
    std::string FailureCause() const override;
    SoundFigures Figures() const override;
    std::string ClosingLine() const override;

    // Shared with the opening thread, which may outlive this object.
    struct Shared;

private:
    // Opens the chain on a thread of its own, after finishing `previous` (a lost output) there.
    void StartOpening(std::unique_ptr<SoundOutput> previous);
    // Under the shared lock, at a new stretch: whether the output in use is to be replaced.
    bool NeedsReopening();
    void GiveUpBecause(std::string cause);

    const RunClock& runClock_;
    Opener open_;
    std::shared_ptr<const WakeSignal> decided_;
    std::shared_ptr<Shared> shared_;
    bool openingStarted_ = false;
    bool toneAsked_ = false;
    bool givenUp_ = false;
    bool interrupted_ = false;  // an output was lost and the chain gone through again
    PitInstant lastEnd_{};
    bool finished_ = false;
    std::string cause_;  // why the tones could not be played, when this output knows it itself
    SoundFigures figures_;
};

}  // namespace zelvoria
