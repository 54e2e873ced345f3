#pragma once
// The tone timeline played on the default sound device through PortAudio.
//
// Construction opens and starts one output stream. The stream's callback hands each buffer, with
// the moment it reaches the speaker, to a TonePlayer, which holds each stretch of tones back by
// whole ticks. The program's thread only hands tones over (ToneScheduled never blocks) and never
// waits on the device; without a device, or when it is lost, everything goes on silently with the
// same timing and ClosingLine() says why.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/audio/sound_output.hpp"
#include "console/run_clock.hpp"

namespace zelvoria {

class PortAudioToneOutput final : public SoundOutput {
public:
    explicit PortAudioToneOutput(const RunClock& runClock);
    ~PortAudioToneOutput() override;
    PortAudioToneOutput(const PortAudioToneOutput&) = delete;
    PortAudioToneOutput& operator=(const PortAudioToneOutput&) = delete;

    void ToneScheduled(const ScheduledTone& tone) override;
    std::optional<PitInstant> HeardAt(const ScheduledTone& tone) override;
    void Finish(std::int64_t deadlineNs) override;
    std::string ClosingLine() const override;
    SoundFigures Figures() const override { return figures_; }

    // Everything the audio callback touches; defined with the callback.
    struct Stream;

private:
    void Open();
    void Fail(std::string reason);

    const RunClock& runClock_;
    std::unique_ptr<Stream> stream_;
    bool paInitialised_ = false;
    bool finished_ = false;
    bool toneAsked_ = false;
    std::string failure_;
    PitInstant lastEnd_{};
    SoundFigures figures_;
};

}  // namespace zelvoria
