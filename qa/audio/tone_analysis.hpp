#pragma once
// Measurements on rendered or recorded sound, for the audio tests and benchmarks.

#include <cstddef>
#include <span>
#include <vector>

namespace zelvoria::audio_analysis {

struct SpectrumFloor {
    double fundamentalDb = 0;    // level of the pitch itself
    double strongestOtherDb = 0;  // strongest component that is no multiple of the pitch
    double strongestOtherHz = 0;
    double FloorDb() const { return fundamentalDb - strongestOtherDb; }
};

// Spectrum of `samples` through a Kaiser window whose side lobes lie far below anything measured
// here; components within a few bins of a whole multiple of `pitchHz` (and of 0 Hz) count as
// harmonics, everything else up to the Nyquist frequency as alias, image or noise.
SpectrumFloor MeasureFloor(std::span<const float> samples, double sampleRate, double pitchHz);

// Strongest component below `belowHz` (dB, same scale as MeasureFloor's fundamentalDb).
double StrongestBelowDb(std::span<const float> samples, double sampleRate, double belowHz);

// Frequency of the strongest component near `approxHz`, refined on the windowed spectrum far
// below one bin.
double MeasureFrequency(std::span<const float> samples, double sampleRate, double approxHz);

struct Sinusoid {
    double amplitude = 0;
    double phase = 0;  // radians, of a cosine at sample 0: amplitude * cos(w n + phase)
};
// Least-squares fit of one sinusoid of a known frequency (other harmonics far enough away).
Sinusoid FitSinusoid(std::span<const float> samples, double sampleRate, double frequencyHz);

// Runs of samples that are not silent, separated by at least `minGap` zero samples.
struct Stretch {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last non-zero sample
    std::size_t Length() const { return end - begin; }
};
std::vector<Stretch> FindStretches(std::span<const float> samples, std::size_t minGap = 16);

}  // namespace zelvoria::audio_analysis
