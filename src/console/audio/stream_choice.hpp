#pragma once
// How to open the output stream on a given device: its own rate where that can be learned (a
// sound server mixes at 48 kHz as a rule, direct hardware gets 96 kHz where it offers it), and the
// lowest latency that holds without underruns on that kind of device.

#include <portaudio.h>

namespace zelvoria {

struct StreamChoice {
    double sampleRate = 48000;
    double latencySeconds = 0.0;
    unsigned long framesPerBuffer = 256;
    int channels = 1;
    bool soundServer = false;  // reached through a sound server's plugin rather than the hardware
};

// Expects PortAudio to be initialised and `device` to be an output device.
StreamChoice ChooseStream(PaDeviceIndex device);

}  // namespace zelvoria
