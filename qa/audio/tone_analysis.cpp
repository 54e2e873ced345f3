/*
 * Measures the pitch, purity, level and phase of a run of samples, and finds where a signal sounds
 * at all. The floor measurements read a windowed FFT, while the pitch search evaluates the same
 * window's transform at frequencies between the bins. The sinusoid fit works in the time domain
 * instead, because it must also yield phase. Nothing is kept between calls.
 */
#include "tone_analysis.hpp"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace zelvoria::audio_analysis {

namespace {

// Kaiser window with beta 20: side lobes some 190 dB down, main lobe about +-6.5 bins.
constexpr double kKaiserBeta = 20.0;
constexpr double kHarmonicHalfWidthBins = 10.0;

// Needs at least two samples, as n - 1 is a divisor. Dividing by the Bessel value at the centre
// makes the peak 1.
std::vector<double> KaiserWindow(std::size_t n) {
    std::vector<double> window(n);
    const double norm = std::cyl_bessel_i(0.0, kKaiserBeta);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = 2.0 * static_cast<double>(i) / static_cast<double>(n - 1) - 1.0;
        window[i] = std::cyl_bessel_i(0.0, kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - x * x))) / norm;
    }
    return window;
}

// Power spectrum in dB of the windowed samples, bins 0 .. n/2.
std::vector<double> PowerSpectrumDb(std::span<const float> samples) {
    const std::size_t n = samples.size();
    const std::vector<double> window = KaiserWindow(n);
    std::vector<double> input(n);
    for (std::size_t i = 0; i < n; ++i) input[i] = samples[i] * window[i];
    std::vector<fftw_complex> output(n / 2 + 1);
    // FFTW_ESTIMATE plans without overwriting the arrays, which is why the input may be filled
    // beforehand.
    fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(n), input.data(), output.data(), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    std::vector<double> db(n / 2 + 1);
    for (std::size_t k = 0; k < db.size(); ++k) {
        const double power = output[k][0] * output[k][0] + output[k][1] * output[k][1];
        // The tiny addend keeps the logarithm finite: a bin with no power reads -3000 dB.
        db[k] = 10.0 * std::log10(power + 1e-300);
    }
    return db;
}

double WindowedDtftMagnitude(std::span<const float> samples, const std::vector<double>& window,
                             double cyclesPerSample) {
    std::complex<double> sum = 0;
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * cyclesPerSample);
    std::complex<double> rotor = 1.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        sum += samples[i] * window[i] * rotor;
        rotor *= step;
        // Repeated multiplication lets rounding change the rotor's length, so it is scaled back to
        // 1 every 1024 samples.
        if (i % 1024 == 1023) rotor /= std::abs(rotor);
    }
    return std::abs(sum);
}

}  // namespace

// Levels are not normalised, so only differences between them mean anything. With 65536 samples at
// 48000 Hz a bin is about 0.73 Hz and the guard 7.3 Hz: for a 1000 Hz pitch, 2996 Hz counts as the
// third harmonic and is skipped, 2990 Hz as foreign. Multiple 0 excludes DC the same way.
SpectrumFloor MeasureFloor(std::span<const float> samples, double sampleRate, double pitchHz) {
    const std::vector<double> db = PowerSpectrumDb(samples);
    const double binHz = sampleRate / static_cast<double>(samples.size());
    SpectrumFloor result{-1e9, -1e9, 0};
    for (std::size_t k = 0; k < db.size(); ++k) {
        const double hz = static_cast<double>(k) * binHz;
        const double multiple = std::round(hz / pitchHz);
        const bool nearHarmonic = std::abs(hz - multiple * pitchHz) <= kHarmonicHalfWidthBins * binHz;
        if (nearHarmonic && multiple == 1.0) {
            result.fundamentalDb = std::max(result.fundamentalDb, db[k]);
        } else if (!nearHarmonic && db[k] > result.strongestOtherDb) {
            result.strongestOtherDb = db[k];
            result.strongestOtherHz = hz;
        }
    }
    return result;
}

double StrongestBelowDb(std::span<const float> samples, double sampleRate, double belowHz) {
    const std::vector<double> db = PowerSpectrumDb(samples);
    const double binHz = sampleRate / static_cast<double>(samples.size());
    double strongest = -1e9;
    // Starting ten bins up leaves out DC and its leakage; stopping ten bins short leaves out the
    // main lobe of a tone at belowHz.
    for (std::size_t k = static_cast<std::size_t>(kHarmonicHalfWidthBins);
         static_cast<double>(k) * binHz < belowHz - kHarmonicHalfWidthBins * binHz; ++k) {
        strongest = std::max(strongest, db[k]);
    }
    return strongest;
}

// The true pitch must lie within about 8 bins of approxHz, or the scan misses its peak.
double MeasureFrequency(std::span<const float> samples, double sampleRate, double approxHz) {
    const std::vector<double> window = KaiserWindow(samples.size());
    const double bin = 1.0 / static_cast<double>(samples.size());
    // Coarse scan over +-8 bins, then golden-section search around the best point.
    double best = approxHz / sampleRate, bestMagnitude = -1;
    for (int i = -64; i <= 64; ++i) {
        const double f = approxHz / sampleRate + i * bin / 8.0;
        const double magnitude = WindowedDtftMagnitude(samples, window, f);
        if (magnitude > bestMagnitude) bestMagnitude = magnitude, best = f;
    }
    // The neighbours of the best coarse point bracket the peak.
    double lo = best - bin / 8.0, hi = best + bin / 8.0;
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
    double ma = WindowedDtftMagnitude(samples, window, a), mb = WindowedDtftMagnitude(samples, window, b);
    // Each step keeps one probe and computes one new one, shrinking the bracket to 0.618 of its
    // width; 60 steps leave about 3e-13 of it.
    for (int i = 0; i < 60; ++i) {
        if (ma > mb) {
            // The order matters: b takes the old a before a is moved.
            hi = b, b = a, mb = ma, a = hi - ratio * (hi - lo);
            ma = WindowedDtftMagnitude(samples, window, a);
        } else {
            lo = a, a = b, ma = mb, b = lo + ratio * (hi - lo);
            mb = WindowedDtftMagnitude(samples, window, b);
        }
    }
    return 0.5 * (lo + hi) * sampleRate;
}

Sinusoid FitSinusoid(std::span<const float> samples, double sampleRate, double frequencyHz) {
    // Normal equations for x[n] ~ a cos(w n) + b sin(w n), weighted by a Hann window so that the
    // other harmonics leak little into the fit.
    const double w = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
    const std::size_t n = samples.size();
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double weight = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1));
        const double c = std::cos(w * static_cast<double>(i)), s = std::sin(w * static_cast<double>(i));
        cc += weight * c * c, ss += weight * s * s, cs += weight * c * s;
        xc += weight * samples[i] * c, xs += weight * samples[i] * s;
    }
    // Approaches zero when the frequency nears 0 or half the sample rate, where the sine term
    // vanishes and the fit has no unique answer.
    const double det = cc * ss - cs * cs;
    const double a = (xc * ss - xs * cs) / det;
    const double b = (xs * cc - xc * cs) / det;
    // Phase is that of a cosine at the span's first sample: a pure sine has a = 0, b = 1 and gives
    // -pi/2.
    return {std::hypot(a, b), std::atan2(-b, a)};
}

// Only exact zeros count as silence, and fewer than minGap of them stay inside a stretch, so zero
// crossings do not split a tone. With minGap 3, the samples 0, .5, 0, .5, 0, 0, 0, .5 give [1, 4)
// and [7, 8).
std::vector<Stretch> FindStretches(std::span<const float> samples, std::size_t minGap) {
    std::vector<Stretch> stretches;
    std::size_t zeros = minGap;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0.0f) {
            ++zeros;
            continue;
        }
        if (zeros >= minGap || stretches.empty()) {
            stretches.push_back({i, i + 1});
        } else {
            stretches.back().end = i + 1;
        }
        zeros = 0;
    }
    return stretches;
}

}  // namespace zelvoria::audio_analysis
