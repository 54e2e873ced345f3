#pragma once
// Opens the sound output on a thread of its own when the first tone is handed over, so that a run
// that plays no tone never touches the sound system and finding and opening the device never
// holds up a screen. Tones queued before the device is open wait here and are handed over
// the moment it is: their holds are decided only once the stream runs, so they are heard whole.
// A device that is not open a second after the first tone was asked for is given up: the run goes
// on in silence. Nothing here waits on the opening without a bound; an opening that never ends is
// left behind at exit.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "console/audio/sound_output.hpp"
#include "console/run_clock.hpp"

namespace zelvoria {

class BackgroundOpenedOutput final : public SoundOutput {
public:
    using Opener = std::function<std::unique_ptr<SoundOutput>()>;

    // Runs `open` on a thread of its own at the first tone; `runClock` must outlive this output.
    BackgroundOpenedOutput(const RunClock& runClock, Opener open);
    ~BackgroundOpenedOutput() override;
    BackgroundOpenedOutput(const BackgroundOpenedOutput&) = delete;
    BackgroundOpenedOutput& operator=(const BackgroundOpenedOutput&) = delete;

    void ToneScheduled(const ScheduledTone& tone) override;
    std::optional<PitInstant> HeardAt(const ScheduledTone& tone) override;
    void Finish(std::int64_t deadlineNs) override;
    std::string ClosingLine() const override;
    SoundFigures Figures() const override;

    // Shared with the opening thread, which may outlive this object.
    struct Shared;

private:
    void StartOpening();

    const RunClock& runClock_;
    Opener open_;  // until the opening starts
    std::shared_ptr<Shared> shared_;
    bool openingStarted_ = false;
    bool toneAsked_ = false;
    bool givenUp_ = false;
    std::int64_t firstToneNs_ = 0;  // when the first tone came while still opening
    PitInstant lastEnd_{};
    bool finished_ = false;
    std::string closingLine_;
    SoundFigures figures_;
};

}  // namespace zelvoria
