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
    int bufferSize = 0;  // which of the buffer sizes below is set
};

// The buffer sizes the PCM is set up with, smallest first: 20 ms in periods of 5 ms (a stretch held
// one tick, and what plays whole on a quiet machine), then 80 ms in periods of 10 ms (held two
// ticks) once the device has run dry.
inline constexpr int kAlsaBufferSizes = 2;
// The longest period of any size, in frames at 48 kHz, for buffers allocated once.
inline constexpr int kAlsaLongestPeriodFrames = 480;

// The buffer size to set up at a wake from a pause: the next larger one when the device ran dry
// since the last wake and there is a larger one, otherwise the size it has. Changed only while the
// stream sleeps, so a stretch's hold stays one value while it plays.
constexpr int BufferSizeAtWake(int size, bool ranDry) {
    return ranDry && size + 1 < kAlsaBufferSizes ? size + 1 : size;
}

// Opens and sets up the default PCM at the smallest buffer; empty, with `whyNot` in Spanish, when
// it cannot.
std::optional<AlsaDevice> OpenDefaultPcm(std::string& whyNot);

// Sets a stopped (dropped) PCM up again with buffer size `size`, and prepares it; the reason,
// in Spanish, when it cannot.
std::optional<std::string> SetBufferSize(AlsaDevice& device, int size);

}  // namespace zelvoria
