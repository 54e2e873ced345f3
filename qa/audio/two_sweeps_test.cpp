// The hearing sweep and the closing signal as the user hears them, through a private PulseAudio or
// PipeWire (the same body under with_private_pulse.sh and with_private_pipewire.sh): the program's
// own routines over one console and one sound output in real time (two_sweeps_run.hpp). A key
// typed while F Hz is heard must give the limit F + 300 however the stream was woken, every tone
// must be heard when the output said (checked on the sink's recording), one hold must serve every
// stretch, and the five clicks of the closing signal must be heard two ticks apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "program_queue.hpp"
#include "recorded_stretches.hpp"
#include "test_sink_recorder.hpp"
#include "two_sweeps_run.hpp"

namespace zelvoria {
namespace {

constexpr int kRate = TestSinkRecorder::kRate;
// A recorded onset against the moment the output said it is heard. Output and recorder read the
// same server's timing, so no scheduling enters: PulseAudio's reports agree to a few hundredths of
// a millisecond, PipeWire's graph clock to a frame or two (21 us each). Half a millisecond keeps
// both on any machine and fails a stretch placed a buffer or a graph cycle (5 ms or more) off.
constexpr double kPlacementMarginMs = 0.5;
// Click to click, recorded: both onsets' placement, and the program's thread waking late at the
// end of the Delay before the later click (its Tone starts when the thread runs, and the earlier
// click's lateness shortens the gap as the later one's lengthens it). Here that wake-up came 0.09
// to 0.26 ms after the tick boundary, with other agents' sound tests and a six-job build beside
// it; on a host whose every core is busy a woken thread waits for a time slice, a few
// milliseconds. Three milliseconds for it, with the placement, still fail a click heard a hold
// early or late (a tick, 55 ms) or placed a buffer off (PulseAudio asks every 10 ms, the test's
// graph cycles every 21 ms).
constexpr double kClickMarginMs = 2 * kPlacementMarginMs + 3.0;

PlayedStretch AsPlayed(const NotedStretch& noted) {
    PlayedStretch played;
    for (const NotedTone& tone : noted.tones) played.tones.push_back(tone.tone);
    played.heard = noted.HeardStart();
    return played;
}

TEST(TwoSweeps, AKeyWhileFSoundsGivesFPlus300EachSweepOneHoldAndTheClicksTwoTicksApart) {
    const TwoSweepsScript script;
    const TwoSweepsRun run = RunTwoSweepsAndTheClosingSignal(script);
    if (run.sink.empty()) GTEST_SKIP() << "run through with_private_pulse.sh or with_private_pipewire.sh";

    EXPECT_EQ(run.chatter, "");
    EXPECT_EQ(run.closingLine, "");
    EXPECT_EQ(run.figures.client, run.expectedClient);
    EXPECT_EQ(run.figures.sampleRate, kRate);
    EXPECT_EQ(run.figures.underflows, 0);
    EXPECT_EQ(run.figures.reanchors, 0);
    EXPECT_EQ(run.figures.lateTones, 0);
    // Asleep at each result screen, and nowhere else: not within a sweep, nor between clicks.
    EXPECT_EQ(run.figures.pauses, 2);
    EXPECT_EQ(run.keysLeft, 0u) << "the run ended before the script did";

    ASSERT_EQ(run.stretches.size(), kSweeps + kClosingClicks);
    for (std::size_t sweep = 0; sweep < kSweeps; ++sweep) {
        const float keyedHz = script.keyedTones[sweep].Value();
        EXPECT_EQ(run.limitsHz[sweep], keyedHz + 300) << "sweep " << sweep << ", key typed while " << keyedHz << " Hz sounds";
        EXPECT_EQ(run.stretches[sweep].tones.size(), static_cast<std::size_t>(keyedHz / 100 + 3)) << "sweep " << sweep;
    }

    // One hold for every stretch: the stream's delay is the same at the start, after each pause
    // and while it runs.
    std::vector<std::int64_t> holdTicks;
    std::int64_t woken = 0;
    for (const NotedStretch& stretch : run.stretches) {
        ASSERT_TRUE(stretch.hearing.has_value());
        holdTicks.push_back(stretch.hearing->hold.count / kPitPerTick);
        woken += stretch.hearing->wake > PitDuration{} ? 1 : 0;
    }
    EXPECT_GE(holdTicks.front(), 1);
    EXPECT_EQ(std::count(holdTicks.begin(), holdTicks.end(), holdTicks.front()), std::ssize(holdTicks))
        << "holds in ticks (the sweeps, then the clicks): " << testing::PrintToString(holdTicks);
    // The output's own count of what the console was told.
    EXPECT_EQ(run.figures.stretches, static_cast<std::int64_t>(run.stretches.size()));
    EXPECT_EQ(run.figures.wakes, woken);

    // Heard as decided: each stretch's recorded onset, and every tone whole and in pitch after it.
    std::string found;
    for (const auto& stretch : run.found) found += " " + std::to_string(stretch.begin) + "+" + std::to_string(stretch.Length());
    ASSERT_EQ(run.found.size(), run.stretches.size()) << "stretches recorded:" << found;
    for (std::size_t i = 0; i < run.stretches.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "stretch " << i);
        EXPECT_NEAR(run.OnsetErrorNs(i) / 1e6, 0.0, kPlacementMarginMs);
        if (i < kSweeps) {
            ExpectWholeInPitch(run.recording, run.found[i], AsPlayed(run.stretches[i]), kRate);
        } else {
            // A click is too short (5 ms) for the pitch check's trimmed window: whole, at its pitch.
            const ScheduledTone& click = run.stretches[i].tones.front().tone;
            EXPECT_NEAR(static_cast<double>(run.found[i].Length()), static_cast<double>(FramesOf(click, kRate)), 3.0);
            const std::span<const float> inside(run.recording.data() + run.found[i].begin, run.found[i].Length());
            EXPECT_NEAR(audio_analysis::MeasureFrequency(inside, kRate, click.PitchHz()), click.PitchHz(),
                        click.PitchHz() * 0.01);
        }
    }
    // The stream slept between the sweeps: more than two seconds of silence.
    EXPECT_GE(run.found[1].begin - run.found[0].end, static_cast<std::size_t>(2 * kRate));

    // Each step's key test comes once the tone two steps before is heard, never before it.
    for (std::size_t sweep = 0; sweep < kSweeps; ++sweep) {
        const std::vector<double> lags = HeardLagsMs(run, sweep);
        ASSERT_EQ(lags.size(), run.stretches[sweep].tones.size() - 3);
        for (std::size_t i = 0; i < lags.size(); ++i) {
            EXPECT_GE(lags[i], -kPlacementMarginMs) << "sweep " << sweep << ", step " << i + 4;
        }
        std::vector<double> sorted = lags;
        std::sort(sorted.begin(), sorted.end());
        std::printf("sweep %zu: hold %lld ticks, wake %lld; key tests after the heard onset two steps before: "
                    "median %.3f ms, %.3f to %.3f ms\n",
                    sweep, static_cast<long long>(run.stretches[sweep].hearing->hold.count / kPitPerTick),
                    static_cast<long long>(run.stretches[sweep].hearing->wake.count / kPitPerTick),
                    sorted[sorted.size() / 2], sorted.front(), sorted.back());
    }

    // The clicks, heard two ticks apart (after the first, which began just after a boundary).
    std::printf("closing signal: first click %.3f ms into its tick; click to click (ms):",
                run.IntoTickNs(run.stretches[kSweeps].tones.front().tone.start) / 1e6);
    for (std::size_t click = 1; click < kClosingClicks; ++click) {
        std::printf(" %.3f (start %.3f ms into its tick)", run.RecordedClickGapNs(click) / 1e6,
                    run.IntoTickNs(run.stretches[kSweeps + click].tones.front().tone.start) / 1e6);
        EXPECT_NEAR(run.RecordedClickGapNs(click) / 1e6, run.ExpectedClickGapNs(click) / 1e6, kClickMarginMs)
            << "click " << click + 1 << " after click " << click;
    }
    std::printf("\n");
}

}  // namespace
}  // namespace zelvoria
