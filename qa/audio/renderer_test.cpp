// The band-limited square-wave renderer, offline: pitches, levels, alias floor, lengths, gaps and
// phase, rendered through the same ring and Render() the audio callback uses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "console/sound/square_wave_renderer.hpp"
#include "tone_analysis.hpp"

namespace zelvoria {
namespace {

using audio_analysis::FindStretches;

constexpr int kRates[] = {44100, 48000, 96000};

std::int32_t DivisorFor(int hz) { return static_cast<std::int32_t>(kPitchClockHz / hz); }

ScheduledTone MakeTone(PitInstant start, PitDuration length, std::int32_t divisor) {
    return {start, start + length, divisor};
}

// Renders the tones in buffers of uneven sizes, as a callback would see them.
std::vector<float> RenderTimeline(int rate, const std::vector<ScheduledTone>& tones, std::int64_t frames) {
    SquareWaveRenderer renderer(rate);
    auto ring = std::make_unique<ToneRing>();
    for (const ScheduledTone& tone : tones) EXPECT_TRUE(ring->Push(tone));
    std::vector<float> out(static_cast<std::size_t>(frames));
    const int bufferSizes[] = {256, 37, 1000, 1, 512};
    std::int64_t done = 0;
    for (int i = 0; done < frames; ++i) {
        const int n = static_cast<int>(std::min<std::int64_t>(bufferSizes[i % 5], frames - done));
        renderer.Render(out.data() + done, n, 1, done, *ring);
        done += n;
    }
    return out;
}

std::int64_t FrameOf(PitInstant t, int rate) {
    // ceil(t * rate / kPitHz): the first frame at or after t
    return (t.count * rate + kPitHz - 1) / kPitHz;
}

struct PitchCase {
    int hz;  // as the program asks for it; the pitch is kPitchClockHz / floor(kPitchClockHz / hz)
};
const PitchCase kPitches[] = {{100}, {200}, {300}, {400}, {500}, {700}, {800}, {1000}, {5000},
                              {14000}, {15000}, {20000}, {22000}, {24000}};

// One steady tone per pitch and rate: pitch within 0.01 %, one level for all, alias and image
// floor at least 100 dB, silence when the pitch is at or above the Nyquist frequency.
TEST(SquareWaveRenderer, PitchLevelAndAliasFloorOfSteadyTones) {
    for (int rate : kRates) {
        double firstAmplitude = 0;
        for (const PitchCase& c : kPitches) {
            const std::int32_t divisor = c.hz == 800 ? 1492 : DivisorFor(c.hz);
            const double pitch = static_cast<double>(kPitchClockHz) / divisor;
            SCOPED_TRACE(testing::Message() << rate << " Hz, pitch " << pitch);
            const auto samples = RenderTimeline(rate, {MakeTone({0}, PitDuration::FromSeconds(1.6), divisor)},
                                                2 * rate);
            const std::span<const float> steady(samples.data() + rate / 10, 65536 * static_cast<std::size_t>(rate) / 48000);
            if (pitch >= rate / 2.0) {
                EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; }));
                continue;
            }
            const double measured = audio_analysis::MeasureFrequency(steady, rate, pitch);
            EXPECT_NEAR(measured, pitch, pitch * 1e-4);

            const double amplitude = audio_analysis::FitSinusoid(steady, rate, pitch).amplitude;
            if (firstAmplitude == 0) firstAmplitude = amplitude;
            EXPECT_NEAR(20 * std::log10(amplitude / firstAmplitude), 0.0, 0.01);

            const auto floor = audio_analysis::MeasureFloor(steady, rate, pitch);
            EXPECT_GE(floor.FloorDb(), 100.0) << "strongest other component at " << floor.strongestOtherHz;
        }
    }
}

// Tones with gaps, starting at awkward instants, rendered in uneven buffers: each sounds on exactly
// the frames from the first at or after its start to the last before its end.
TEST(SquareWaveRenderer, ToneLengthsAreExactToTheSample) {
    const struct {
        std::int64_t startPit;
        std::int64_t grains;  // length in 1/32 tick
        int hz;
    } tones[] = {{1001, 1, 1000}, {40'000, 3, 700}, {150'000, 15, 500}, {700'001, 144, 800}, {1'200'000, 64, 15000}};
    for (int rate : kRates) {
        SCOPED_TRACE(rate);
        std::vector<ScheduledTone> timeline;
        for (const auto& t : tones) {
            timeline.push_back(MakeTone({t.startPit}, PitDuration::ToneGrains(t.grains), DivisorFor(t.hz)));
        }
        const auto samples = RenderTimeline(rate, timeline, 2 * rate);
        const auto stretches = FindStretches(samples);
        ASSERT_EQ(stretches.size(), timeline.size());
        for (std::size_t i = 0; i < timeline.size(); ++i) {
            EXPECT_EQ(static_cast<std::int64_t>(stretches[i].begin), FrameOf(timeline[i].start, rate)) << i;
            EXPECT_EQ(static_cast<std::int64_t>(stretches[i].end), FrameOf(timeline[i].end, rate)) << i;
        }
    }
}

// Back-to-back tones, as the sweeps queue them: one stretch with no gap, the fundamental's phase
// carried across every boundary, and no ramp at the boundaries, only at the stretch's two ends.
TEST(SquareWaveRenderer, BackToBackTonesContinueInPhaseWithoutGapOrRamp) {
    const struct {
        const char* name;
        std::vector<int> hz;
        std::int64_t grains;
    } sequences[] = {
        {"rising sweep, low", {100, 200, 300, 400}, 64},
        {"rising sweep, high", {13900, 14000, 14100, 15000}, 160},
        {"warning sweep", {500, 480, 460, 440, 420}, 16},
        {"beep after tone", {1000, 800}, 144},
    };
    for (int rate : kRates) {
        for (const auto& sequence : sequences) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << sequence.name);
            std::vector<ScheduledTone> timeline;
            PitInstant at{12'345};
            for (int hz : sequence.hz) {
                const std::int32_t divisor = hz == 800 ? 1492 : DivisorFor(hz);
                timeline.push_back(MakeTone(at, PitDuration::ToneGrains(sequence.grains), divisor));
                at = timeline.back().end;
            }
            const auto samples = RenderTimeline(rate, timeline, FrameOf(at, rate) + rate / 10);
            const auto stretches = FindStretches(samples, 1);
            ASSERT_EQ(stretches.size(), 1u);
            EXPECT_EQ(static_cast<std::int64_t>(stretches[0].begin), FrameOf(timeline.front().start, rate));
            EXPECT_EQ(static_cast<std::int64_t>(stretches[0].end), FrameOf(timeline.back().end, rate));

            const float peak = *std::max_element(samples.begin(), samples.end(),
                                                 [](float a, float b) { return std::abs(a) < std::abs(b); });
            EXPECT_LT(std::abs(samples[stretches[0].begin]), 0.01f * std::abs(peak));
            EXPECT_LT(std::abs(samples[stretches[0].end - 1]), 0.01f * std::abs(peak));

            const std::size_t margin = static_cast<std::size_t>(rate) / 500;  // past the 1 ms ramps
            for (std::size_t i = 0; i + 1 < timeline.size(); ++i) {
                const auto aBegin = static_cast<std::size_t>(FrameOf(timeline[i].start, rate)) + (i == 0 ? margin : 0);
                const auto boundary = static_cast<std::size_t>(FrameOf(timeline[i].end, rate));
                const auto bEnd = static_cast<std::size_t>(FrameOf(timeline[i + 1].end, rate)) -
                                  (i + 2 == timeline.size() ? margin : 0);
                const double pitchA = timeline[i].PitchHz(), pitchB = timeline[i + 1].PitchHz();
                if (pitchA >= rate / 2.0 || pitchB >= rate / 2.0) continue;
                const auto a = audio_analysis::FitSinusoid({samples.data() + aBegin, boundary - aBegin}, rate, pitchA);
                const auto b = audio_analysis::FitSinusoid({samples.data() + boundary, bEnd - boundary}, rate, pitchB);
                const double phaseAtBoundary =
                    a.phase + 2 * std::numbers::pi * pitchA * static_cast<double>(boundary - aBegin) / rate;
                EXPECT_NEAR(std::remainder(phaseAtBoundary - b.phase, 2 * std::numbers::pi), 0.0, 0.01) << i;
                EXPECT_NEAR(a.amplitude / b.amplitude, 1.0, 0.002) << i;
            }
        }
    }
}

// A clock correction moves where the timeline stands against the samples by a few frames; the sound
// itself goes on sample after sample, and only the tone's end moves by those frames.
TEST(SquareWaveRenderer, ClockStepsShiftTheTimelineWithoutTouchingTheWaveform) {
    const int rate = 48000;
    const ScheduledTone tone = MakeTone({2048}, PitDuration::Ticks(2), DivisorFor(1000));
    SquareWaveRenderer reference(rate);
    auto referenceRing = std::make_unique<ToneRing>();
    referenceRing->Push(tone);
    std::vector<float> continuous(8000);
    reference.Render(continuous.data(), 8000, 1, 0, *referenceRing);
    const auto toneEnd = static_cast<std::size_t>(FrameOf(tone.end, rate));

    for (int step : {-1, -3, 1, 5}) {
        SCOPED_TRACE(step);
        SquareWaveRenderer renderer(rate);
        auto ring = std::make_unique<ToneRing>();
        ring->Push(tone);
        std::vector<float> stepped(8000);
        renderer.Render(stepped.data(), 2000, 1, 0, *ring);
        renderer.Render(stepped.data() + 2000, 6000, 1, 2000 + step, *ring);
        const std::size_t shiftedEnd = toneEnd - static_cast<std::size_t>(step);
        const std::size_t beforeFade = std::min(toneEnd, shiftedEnd) - static_cast<std::size_t>(rate) / 500;
        for (std::size_t i = 0; i < beforeFade; ++i) ASSERT_EQ(stepped[i], continuous[i]) << i;
        EXPECT_EQ(FindStretches(stepped).back().end, shiftedEnd);
    }
}

}  // namespace
}  // namespace zelvoria
