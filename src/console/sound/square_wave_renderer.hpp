#pragma once
// Renders the tone timeline as band-limited square waves. A tone of pitch p is the sum of the odd
// harmonics k*p with the square wave's amplitudes 4/(pi k), each one only while it lies below the
// lower of the Nyquist frequency and 22 kHz, so nothing folds back below the tone; a pitch at or
// above the Nyquist frequency is silence. The harmonics are a bank of rotating phasors set up
// once per tone, so a sample costs a multiply-add per harmonic and nothing is computed per call
// that depends on the buffer size.
//
// Time is the timeline's frame grid: frame n is the instant n * kPitHz / sampleRate, and a tone
// sounds on exactly the frames from the first at or after its start to the last before its end.
// Back-to-back tones continue in phase; each sounding stretch fades in and out over about 1 ms
// inside its own frames, so lengths stay exact and no stretch starts or ends with a click.
//
// Render() allocates nothing, takes no lock and does no I/O: it is the audio callback's body.

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "console/sound/tone_ring.hpp"
#include "console/tone_timeline.hpp"

namespace zelvoria {

class SquareWaveRenderer {
public:
    static constexpr double kLevel = 0.25;  // peak of the ideal square: about -12 dB below full scale
    static constexpr double kHarmonicCeilingHz = 22000.0;
    static constexpr double kRampSeconds = 0.001;
    // Odd harmonics of the lowest pitch (37 Hz) below 22 kHz, with room to spare.
    static constexpr int kMaxHarmonics = 320;

    explicit SquareWaveRenderer(int sampleRate);

    int SampleRate() const { return sampleRate_; }
    int RampFrames() const { return static_cast<int>(ramp_.size()); }
    // The first frame of the grid at or after `instant`.
    std::int64_t FrameAtOrAfter(PitInstant instant) const;
    // How many odd harmonics a tone of this divisor sounds with (0: above the Nyquist frequency).
    int HarmonicCount(std::int32_t divisor) const;

    // Renders frames [firstFrame, firstFrame + frames) into `out`, the same sample on each of the
    // `channels` interleaved channels. Tones come from `tones` in timeline order; each is popped
    // once the frames rendered have passed its end (a tone that ended before `firstFrame` is
    // dropped unheard). Calls normally follow on from each other. `firstFrame` may skip ahead of
    // where the last call ended (frames lost in an underrun stay lost: the timeline never moves)
    // or step back a little (a clock correction: the sound then runs on for the extra samples).
    void Render(float* out, int frames, int channels, std::int64_t firstFrame, ToneRing& tones);

    // Tones that arrived after their first frames had been rendered (and so started late).
    std::int64_t LateTones() const { return lateTones_; }

private:
    static constexpr std::int64_t kNoFrame = std::numeric_limits<std::int64_t>::min();
    static constexpr std::int64_t kEndless = std::numeric_limits<std::int64_t>::max();

    void BeginTone(const ScheduledTone& tone, std::int64_t startFrame, std::int64_t firstRendered);
    void SetPhasorsFromPhase();
    double NextSample();

    int sampleRate_;
    double harmonicCeilingHz_;
    std::vector<float> ramp_;  // fade-in gains of the first frames of a stretch

    // The tone being rendered.
    bool toneBegun_ = false;
    std::int64_t toneEndFrame_ = 0;
    std::int64_t stretchStartFrame_ = 0;  // first frame of the current sounding stretch
    std::int64_t lastEndFrame_ = kNoFrame;  // end frame of the last tone rendered to its end
    std::int64_t renderedEnd_ = kNoFrame;   // where the last call ended
    float lastGain_ = 0.0f;
    std::int64_t lateTones_ = 0;
    int harmonics_ = 0;
    double phaseStep_ = 0.0;  // cycles of the fundamental per frame
    double phase_ = 0.0;      // cycles of the fundamental, in [0, 1)
    int framesSinceSync_ = 0;
    std::array<double, kMaxHarmonics> sin_{}, cos_{};        // amplitude-weighted phasors
    std::array<double, kMaxHarmonics> stepSin_{}, stepCos_{};  // their rotation per frame
};

}  // namespace zelvoria
