#include "console/audio/open_sound_output.hpp"

#include "console/audio/alsa_output.hpp"
#include "console/audio/background_opened_output.hpp"
#include "console/audio/portaudio_tone_output.hpp"
#include "console/audio/pulse_output.hpp"

namespace zelvoria {

std::unique_ptr<SoundOutput> OpenSoundOutput(const RunClock& runClock) {
    return std::make_unique<BackgroundOpenedOutput>(runClock, [&runClock]() -> std::unique_ptr<SoundOutput> {
        std::string whyNotPulse;
        if (auto pulse = OpenPulseOutput(runClock, whyNotPulse)) return pulse;
        std::string whyNot;
        if (auto alsa = AlsaOutput::Open(runClock, whyNot)) return alsa;
        return std::make_unique<PortAudioToneOutput>(runClock);
    });
}

}  // namespace zelvoria
