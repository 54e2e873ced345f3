#include "console/audio/stream_choice.hpp"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstring>

namespace zelvoria {

namespace {

// ALSA devices that are a sound server's plugin (PulseAudio, PipeWire, JACK) are "ioplug" or
// "extplug" devices; hardware, and the plug/dmix layers over it, are not.
bool IsSoundServerDevice(const PaDeviceInfo& info) {
    const PaHostApiInfo* host = Pa_GetHostApiInfo(info.hostApi);
    if (host == nullptr) return false;
    if (host->type == paJACK) return true;
    if (host->type != paALSA || std::strstr(info.name, "(hw:") != nullptr) return false;
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, info.name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    const snd_pcm_type_t type = snd_pcm_type(pcm);
    snd_pcm_close(pcm);
    return type == SND_PCM_TYPE_IOPLUG || type == SND_PCM_TYPE_EXTPLUG;
}

bool Supports(PaDeviceIndex device, int channels, double rate, double latency) {
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = channels;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = latency;
    return Pa_IsFormatSupported(nullptr, &parameters, rate) == paFormatIsSupported;
}

}  // namespace

StreamChoice ChooseStream(PaDeviceIndex device) {
    const PaDeviceInfo& info = *Pa_GetDeviceInfo(device);
    StreamChoice choice;
    choice.soundServer = IsSoundServerDevice(info);
    // A server's plugin buffers unevenly: its low latency (about 9 ms) drops out now and then,
    // the high one (about 35 ms) holds. Hardware keeps up with the low one.
    choice.latencySeconds =
        choice.soundServer ? info.defaultHighOutputLatency : info.defaultLowOutputLatency;
    choice.channels = Supports(device, 1, info.defaultSampleRate, choice.latencySeconds) ? 1 : 2;

    const double preferred[] = {choice.soundServer ? 48000.0 : 96000.0, 48000.0};
    choice.sampleRate = info.defaultSampleRate;
    for (double rate : preferred) {
        if (Supports(device, choice.channels, rate, choice.latencySeconds)) {
            choice.sampleRate = rate;
            break;
        }
    }
    // About four callbacks per latency, in a power of two of frames.
    const auto quarter = static_cast<unsigned long>(choice.sampleRate * choice.latencySeconds / 4);
    unsigned long frames = 64;
    while (frames * 2 <= std::min(quarter, 1024UL)) frames *= 2;
    choice.framesPerBuffer = frames;
    return choice;
}

}  // namespace zelvoria
