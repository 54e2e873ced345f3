#pragma once
// Opens the sound output on a thread of its own, so that finding and opening the device (a
// tenth of a second through a sound server) never holds up the first screen. Tones queued before
// the device is open wait here and are handed over the moment it is; their instants are absolute,
// so they still sound on time.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/tone_sink.hpp"
#include "portaudio_tone_output.hpp"

namespace zelvoria {

class BackgroundOpenedOutput final : public ToneSink {
public:
    // `monotonicNsAtZero`: as for PortAudioToneOutput.
    explicit BackgroundOpenedOutput(std::int64_t monotonicNsAtZero);
    ~BackgroundOpenedOutput() override;
    BackgroundOpenedOutput(const BackgroundOpenedOutput&) = delete;
    BackgroundOpenedOutput& operator=(const BackgroundOpenedOutput&) = delete;

    void ToneScheduled(const ScheduledTone& tone) override;

    // As PortAudioToneOutput::Finish and ClosingLine, once the device has been opened.
    void Finish();
    std::string ClosingLine();

private:
    std::mutex mutex_;                            // guards output_ becoming ready and early_
    std::unique_ptr<PortAudioToneOutput> output_;  // set once, by the opening thread
    std::vector<ScheduledTone> early_;             // tones queued before the device was open
    std::thread opener_;
};

}  // namespace zelvoria
