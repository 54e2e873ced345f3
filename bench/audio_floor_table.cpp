// Prints the alias and image floor of every pitch the program plays (the 240 hearing-sweep steps,
// the reflex stimulus, warning sweep and signals, the beep) at 44.1, 48 and 96 kHz: for each rate
// the worst pitch and its floor, the strongest component that is no harmonic of the pitch, in dB
// below the fundamental.

#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "console/sound/square_wave_renderer.hpp"
#include "tone_analysis.hpp"

using namespace zelvoria;

int main() {
    std::vector<std::int32_t> divisors;
    for (int hz = 100; hz <= 24000; hz += 100) divisors.push_back(static_cast<std::int32_t>(kPitchClockHz / hz));
    for (int hz = 500; hz >= 100; hz -= 20) divisors.push_back(static_cast<std::int32_t>(kPitchClockHz / hz));
    for (int hz : {1000, 700}) divisors.push_back(static_cast<std::int32_t>(kPitchClockHz / hz));
    divisors.push_back(1492);

    std::printf("%8s %8s %12s %14s %12s\n", "rate", "pitches", "silent", "worst pitch", "floor dB");
    for (int rate : {44100, 48000, 96000}) {
        double worstFloor = 1e9, worstPitch = 0;
        int measured = 0, silent = 0;
        for (std::int32_t divisor : divisors) {
            const double pitch = static_cast<double>(kPitchClockHz) / divisor;
            SquareWaveRenderer renderer(rate);
            if (renderer.HarmonicCount(divisor) == 0) {
                ++silent;
                continue;
            }
            auto ring = std::make_unique<ToneRing>();
            ring->Push({PitInstant{}, PitInstant{} + PitDuration::FromSeconds(1.0), divisor});
            const std::size_t frames = static_cast<std::size_t>(rate) / 10 + 32768;
            std::vector<float> samples(frames);
            renderer.Render(samples.data(), static_cast<int>(frames), 1, 0, *ring);
            const std::span<const float> steady(samples.data() + rate / 10, 32768);
            const double floor = audio_analysis::MeasureFloor(steady, rate, pitch).FloorDb();
            ++measured;
            if (floor < worstFloor) worstFloor = floor, worstPitch = pitch;
        }
        std::printf("%8d %8d %12d %14.2f %12.1f\n", rate, measured, silent, worstPitch, worstFloor);
    }
}
