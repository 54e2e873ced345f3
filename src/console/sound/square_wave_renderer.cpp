#include "console/sound/square_wave_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelvoria {

namespace {

// The phasors drift from their ideal values by rounding; rebuilding them from the phase this often
// keeps that drift far below the noise floor of a float sample.
constexpr int kFramesPerSync = 1024;
// Sounding stretches start on the plateau of the square, so their first sample is not a zero.
constexpr double kStretchStartPhase = 0.25;
// A tone whose neighbour ended this close to its start (frames skipped by a clock correction) still
// continues the neighbour's stretch.
constexpr std::int64_t kMaxSkipFrames = 8;

}  // namespace

SquareWaveRenderer::SquareWaveRenderer(int sampleRate)
    : sampleRate_(sampleRate),
      harmonicCeilingHz_(std::min(0.5 * sampleRate, kHarmonicCeilingHz)) {
    const int rampFrames = std::max(1, static_cast<int>(std::lround(kRampSeconds * sampleRate)));
    ramp_.resize(static_cast<std::size_t>(rampFrames));
    for (int i = 0; i < rampFrames; ++i) {
        // Raised cosine that never reaches 0 inside the stretch, so every frame of a tone sounds.
        const double x = std::numbers::pi * (i + 1) / (rampFrames + 1);
        ramp_[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * (1.0 - std::cos(x)));
    }
}

std::int64_t SquareWaveRenderer::FrameAtOrAfter(PitInstant instant) const {
    // ceil(count * rate / kPitHz), exact for negative instants too; a day at 192 kHz still fits.
    const std::int64_t scaled = instant.count * sampleRate_;
    std::int64_t frame = scaled / kPitHz;
    if (frame * kPitHz < scaled) ++frame;
    return frame;
}

int SquareWaveRenderer::HarmonicCount(std::int32_t divisor) const {
    const double pitch = static_cast<double>(kPitchClockHz) / divisor;
    if (pitch >= 0.5 * sampleRate_) return 0;
    // Odd k = 1, 3, ... with k * pitch below the ceiling; the fundamental even above 22 kHz.
    int count = 1;
    while (count < kMaxHarmonics && (2 * count + 1) * pitch < harmonicCeilingHz_) ++count;
    return count;
}

void SquareWaveRenderer::BeginTone(const ScheduledTone& tone, std::int64_t startFrame,
                                   std::int64_t firstRendered) {
    toneBegun_ = true;
    toneEndFrame_ = FrameAtOrAfter(tone.end);
    if (firstRendered - startFrame > kMaxSkipFrames) ++lateTones_;
    const bool continuesStretch =
        startFrame == lastEndFrame_ && firstRendered - startFrame <= kMaxSkipFrames;
    if (!continuesStretch) {
        stretchStartFrame_ = firstRendered;
        phase_ = kStretchStartPhase;
    }
    phaseStep_ = tone.PitchHz() / sampleRate_;
    harmonics_ = HarmonicCount(tone.divisor);
    for (int h = 0; h < harmonics_; ++h) {
        const double k = 2 * h + 1;
        const double angle = 2.0 * std::numbers::pi * k * phaseStep_;
        stepSin_[static_cast<std::size_t>(h)] = std::sin(angle);
        stepCos_[static_cast<std::size_t>(h)] = std::cos(angle);
    }
    SetPhasorsFromPhase();
}

void SquareWaveRenderer::SetPhasorsFromPhase() {
    // Phasor of harmonic k is e^{i 2 pi k phase}, built up from the first by steps of e^{i 4 pi phase}.
    const double angle = 2.0 * std::numbers::pi * phase_;
    const double c1 = std::cos(angle), s1 = std::sin(angle);
    const double c2 = c1 * c1 - s1 * s1, s2 = 2.0 * s1 * c1;
    double c = c1, s = s1;
    for (int h = 0; h < harmonics_; ++h) {
        const double amplitude = kLevel * 4.0 / (std::numbers::pi * (2 * h + 1));
        cos_[static_cast<std::size_t>(h)] = amplitude * c;
        sin_[static_cast<std::size_t>(h)] = amplitude * s;
        const double nc = c * c2 - s * s2;
        s = s * c2 + c * s2;
        c = nc;
    }
    framesSinceSync_ = 0;
}

double SquareWaveRenderer::NextSample() {
    if (framesSinceSync_ == kFramesPerSync) SetPhasorsFromPhase();
    double sum = 0.0;
    for (int h = 0; h < harmonics_; ++h) {
        const auto i = static_cast<std::size_t>(h);
        const double s = sin_[i], c = cos_[i];
        sum += s;
        sin_[i] = s * stepCos_[i] + c * stepSin_[i];
        cos_[i] = c * stepCos_[i] - s * stepSin_[i];
    }
    phase_ += phaseStep_;
    phase_ -= std::floor(phase_);
    ++framesSinceSync_;
    return sum;
}

void SquareWaveRenderer::Render(float* out, int frames, int channels, std::int64_t firstFrame,
                                ToneRing& tones) {
    auto write = [&](float value) {
        for (int ch = 0; ch < channels; ++ch) *out++ = value;
    };
    // A clock correction that steps back repeats no timeline frame: the overlap is filled by
    // letting the current sound run on for those samples, in phase.
    if (firstFrame < renderedEnd_) {
        const auto held = static_cast<int>(std::min<std::int64_t>(frames, renderedEnd_ - firstFrame));
        for (int i = 0; i < held; ++i) {
            write(toneBegun_ ? static_cast<float>(NextSample() * lastGain_) : 0.0f);
        }
        frames -= held;
        firstFrame = renderedEnd_;
    }
    const std::int64_t endFrame = firstFrame + frames;
    std::int64_t frame = firstFrame;
    const auto rampFrames = static_cast<std::int64_t>(ramp_.size());
    auto gainAt = [&](std::int64_t n, std::int64_t stretchEnd) {
        const std::int64_t fromStart = n - stretchStartFrame_;
        const std::int64_t toEnd = stretchEnd - 1 - n;
        float gain = 1.0f;
        if (fromStart < rampFrames) gain = ramp_[static_cast<std::size_t>(fromStart)];
        if (toEnd < rampFrames) gain = std::min(gain, ramp_[static_cast<std::size_t>(toEnd)]);
        return gain;
    };

    while (frame < endFrame) {
        const ScheduledTone* tone = tones.Peek();
        if (tone == nullptr) {
            for (; frame < endFrame; ++frame) write(0.0f);
            break;
        }
        const std::int64_t toneStart = FrameAtOrAfter(tone->start);
        const std::int64_t toneEnd = FrameAtOrAfter(tone->end);
        if (toneEnd <= frame) {  // played out, or over before these frames
            lastEndFrame_ = toneBegun_ && frame - toneEnd <= kMaxSkipFrames ? toneEnd : kNoFrame;
            toneBegun_ = false;
            tones.Pop();
            continue;
        }
        for (; frame < std::min(toneStart, endFrame); ++frame) write(0.0f);
        if (frame == endFrame) break;

        if (!toneBegun_) BeginTone(*tone, toneStart, frame);
        // The stretch goes on past this tone only if the next one starts right at its end; such a
        // tone is queued before its start, so before the last frames of this one are rendered.
        const ScheduledTone* next = tones.Peek(1);
        const bool followed = next != nullptr && FrameAtOrAfter(next->start) == toneEnd;
        const std::int64_t stretchEnd = followed ? kEndless : toneEnd;
        const std::int64_t stop = std::min(toneEnd, endFrame);
        for (; frame < stop; ++frame) {
            lastGain_ = gainAt(frame, stretchEnd);
            write(static_cast<float>(NextSample() * lastGain_));
        }
    }
    renderedEnd_ = endFrame;
}

}  // namespace zelvoria
