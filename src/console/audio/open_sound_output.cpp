#include "console/audio/open_sound_output.hpp"

#include <string>

#include "console/audio/alsa_output.hpp"
#include "console/audio/background_opened_output.hpp"
#include "console/audio/pipewire_output.hpp"
#include "console/audio/pulse_output.hpp"
#include "console/audio/silent_output.hpp"
#include "console/audio/sound_bounds.hpp"
#include "console/native/address_space.hpp"

namespace zelvoria {

std::unique_ptr<SoundOutput> OpenSoundOutput(const RunClock& runClock) {
    return std::make_unique<BackgroundOpenedOutput>(
        runClock, [&runClock](std::shared_ptr<const WakeSignal> decided) -> std::unique_ptr<SoundOutput> {
        // The first client whose sound system answers; each says at once when it is not there, and
        // why: the last one's reason is the run's.
        if (!AddressSpaceFree(kSoundAddressSpaceBytes)) return std::make_unique<SilentOutput>(runClock, kNoMemoryForSound);
        std::string reason;
        if (auto output = PipeWireOutput::Open(runClock, decided, reason)) return output;
        if (auto output = OpenPulseOutput(runClock, decided, reason)) return output;
        if (auto output = AlsaOutput::Open(runClock, decided, reason)) return output;
        return std::make_unique<SilentOutput>(runClock, reason);
    });
}

}  // namespace zelvoria
