#pragma once
// ALSA's `default` PCM opened for playback and set up for short, steady periods, without looking
// at any other device of the configuration (no hints, no card probing): opening stays cheap and
// quick, and a busy or hung device fails at once instead of holding the opener.

#include <alsa/asoundlib.h>

#include <optional>
#include <string>

namespace zelvoria {

struct AlsaDevice {
    snd_pcm_t* pcm = nullptr;  // non-blocking, hardware and software parameters set, prepared
    std::string name;
    int rate = 0;
    int channels = 0;
    bool floatSamples = true;  // otherwise signed 16-bit, converted from the rendered floats
    int periodFrames = 0;
    int bufferFrames = 0;
};

// Opens and sets up the default PCM; empty, with `whyNot` in Spanish, when it cannot.
std::optional<AlsaDevice> OpenDefaultPcm(std::string& whyNot);

}  // namespace zelvoria
