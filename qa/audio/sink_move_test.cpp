// The stream moved to another sink while the hearing sweep plays, through the program's own
// factory and whichever private server the script started (with_private_pulse.sh: the PulseAudio
// client; with_private_pipewire.sh: the PipeWire client, pipewire-pulse taking the same commands).
// A second null sink at 44.1 kHz is loaded beside the test sink, both monitors are recorded on
// their server's timing, and the stream is moved by its index (`pactl move-sink-input`, a
// user's move in a mixer) or by a new default sink (the desktop's choice, which takes every
// stream not placed by hand), as ZELVORIA_MOVE says. Every step must be heard whole across the
// move (the part on each sink adding up), the second part must follow the first at once, a
// stimulus after the sweep must be heard on the new sink when the output said, and nothing may be
// said after the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/audio/open_sound_output.hpp"
#include "console/wake_signal.hpp"
#include "queued_tone_player.hpp"
#include "recorded_stretches.hpp"
#include "sound_clients.hpp"
#include "stderr_capture.hpp"
#include "test_sink_recorder.hpp"
#include "tone_analysis.hpp"

namespace zelvoria {
namespace {

using audio_analysis::FindStretches;
using audio_analysis::Stretch;

constexpr int kRate = TestSinkRecorder::kRate;
constexpr const char* kSecondSink = "zelvoria_second";
// What the move may cost. PipeWire moves the stream between two cycles and drops nothing: the
// sweep must add up to 3 frames, as without a move. But each null sink drives its own cycles, out
// of phase with the other's, so the rest starts on the new sink up to a cycle (21.3 ms at the
// script's 1024 frames, 5.3 ms on a desktop's 256) before or after the old one's last: within a
// cycle and 2 ms. PulseAudio's move itself drops what the old sink had taken and not played (the
// test sink takes no rewinds) or, with rewinds, may play it on both sinks: 1.7 to 4.6 ms in these
// runs, whatever the client writes, so its sweep must add up to 6 ms, its parts 6 ms apart at most.
constexpr double kPipeWireWholeToFrames = 3.0;
constexpr double kPulseWholeToFrames = 6.0 * kRate / 1000;
constexpr double kPulseGapMs = 6.0;
double PipeWireGapMs() {
    const char* quantum = std::getenv("ZELVORIA_TEST_PIPEWIRE_QUANTUM");
    return (quantum == nullptr ? 1024 : std::atoi(quantum)) * 1000.0 / kRate + 2.0;
}
// Both clients place a stretch within half a millisecond on these servers (sound_clients.hpp).
constexpr double kPlacementMs = std::max(kPipeWirePlacementMarginMs, kPulsePlacementMarginMs);

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
        pclose(pipe);
    }
    return text;
}

bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The index of the program's stream, the only one playing.
std::string StreamIndex() {
    const std::string list = Output("pactl list sink-inputs short");
    return list.substr(0, list.find_first_of(" \t\n"));
}

std::string Stretches(const std::vector<Stretch>& found) {
    std::string text;
    for (const Stretch& s : found) text += " " + std::to_string(s.begin) + "+" + std::to_string(s.Length());
    return text;
}

TEST(SinkMove, EveryToneWholeAcrossAMoveAndTheNextHeardInPlaceOnTheNewSink) {
    const std::string sink = TestSink();
    const char* how = std::getenv("ZELVORIA_MOVE");
    if (sink.empty() || how == nullptr) GTEST_SKIP() << "run through a private server's script with ZELVORIA_MOVE";
    const bool byDefault = std::string(how) == "default";
    ASSERT_TRUE(byDefault || std::string(how) == "move") << how;
    ASSERT_TRUE(Succeeds(std::string("pactl load-module module-null-sink sink_name=") + kSecondSink +
                    " rate=44100 format=float32le channels=1"));

    TestSinkRecorder first(sink);
    TestSinkRecorder second(kSecondSink);
    ASSERT_TRUE(first.WaitForFrames(kRate / 5)) << "the test sink's monitor records nothing";
    ASSERT_TRUE(second.WaitForFrames(kRate / 5)) << "the second sink's monitor records nothing";
    StderrCapture captured;
    QueuedTonePlayer player([](const RunClock& clock, std::shared_ptr<const WakeSignal>) { return OpenSoundOutput(clock); });

    bool moved = false;
    const PlayedStretch sweep = player.PlaySweep(100, 4000, [&](PitDuration elapsed) {
        if (moved || elapsed < PitDuration::FromSeconds(2.0)) return;
        moved = true;
        const std::string command = byDefault ? std::string("pactl set-default-sink ") + kSecondSink
                                              : "pactl move-sink-input " + StreamIndex() + " " + kSecondSink;
        EXPECT_TRUE(Succeeds(command)) << command;
    });
    EXPECT_TRUE(moved);
    std::vector<PlayedStretch> stretches{sweep};
    player.PlayStimuli(stretches, {0.6});
    player.Output().Finish(RunClock::MonotonicNanoseconds() + 3'000'000'000);
    const SoundFigures figures = player.Output().Figures();
    const std::string closing = player.Output().ClosingLine();
    std::unique_ptr<SoundOutput> output = player.Release();
    output.reset();
    const std::string chatter = captured.Take();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<float> before = first.Stop();
    const std::vector<float> after = second.Stop();

    EXPECT_EQ(closing, "");
    EXPECT_EQ(chatter, "");
    EXPECT_EQ(figures.client, first.ExpectedClient());
    EXPECT_EQ(figures.reanchors, 0);
    EXPECT_EQ(figures.lateTones, 0);
    const auto onFirst = FindStretches(before);
    const auto onSecond = FindStretches(after);
    ASSERT_EQ(onFirst.size(), 1u) << "on the test sink:" << Stretches(onFirst);
    ASSERT_EQ(onSecond.size(), 2u) << "on the second sink:" << Stretches(onSecond);

    // The sweep: its start on the first sink, its rest on the second, together whole.
    std::vector<float> joined(before.begin() + static_cast<std::ptrdiff_t>(onFirst[0].begin),
                              before.begin() + static_cast<std::ptrdiff_t>(onFirst[0].end));
    // With the silence after it, so that a sweep a little short is measured, not cut off.
    joined.insert(joined.end(), after.begin() + static_cast<std::ptrdiff_t>(onSecond[0].begin),
                  after.begin() + static_cast<std::ptrdiff_t>(onSecond[1].begin));
    const Stretch joinedSweep{0, onFirst[0].Length() + onSecond[0].Length()};
    ExpectWholeInPitch(joined, joinedSweep, sweep, kRate,
                       figures.client == "pipewire" ? kPipeWireWholeToFrames : kPulseWholeToFrames);
    const double gapMs = (second.FrameNs(onSecond[0].begin) - first.FrameNs(onFirst[0].end)) / 1e6;
    const double mostGapMs = figures.client == "pipewire" ? PipeWireGapMs() : kPulseGapMs;
    EXPECT_LE(std::abs(gapMs), mostGapMs);

    auto onsetMs = [&](const TestSinkRecorder& recorder, std::size_t frame, PitInstant heard) {
        return (recorder.FrameNs(frame) - static_cast<double>(player.Clock().MonotonicAt(heard))) / 1e6;
    };
    const double sweepMs = onsetMs(first, onFirst[0].begin, sweep.heard);
    const double stimulusMs = onsetMs(second, onSecond[1].begin, stretches.back().heard);
    EXPECT_NEAR(sweepMs, 0.0, kPlacementMs);
    EXPECT_NEAR(stimulusMs, 0.0, kPlacementMs);
    ExpectWholeInPitch(after, onSecond[1], stretches.back(), kRate);

    std::int64_t expected = 0;
    for (const ScheduledTone& tone : sweep.tones) expected += FramesOf(tone, kRate);
    std::printf("%s by %s: sweep %zu + %zu frames of %lld, the second part %.2f ms after the first; onsets %.3f ms "
                "(sweep), %.3f ms (stimulus on the new sink); %lld path changes, %lld replays, %lld nudges, "
                "device delay %.2f ms\n",
                figures.client.c_str(), how, onFirst[0].Length(), onSecond[0].Length(),
                static_cast<long long>(expected), gapMs, sweepMs, stimulusMs,
                static_cast<long long>(figures.pathChanges), static_cast<long long>(figures.replays),
                static_cast<long long>(figures.nudges), figures.deviceDelayMs);
}

}  // namespace
}  // namespace zelvoria
