// The whole sound path as the program uses it: PortAudio to ALSA's default device, routed to a
// private PulseAudio daemon (started around this test by with_private_pulse.sh) whose null sink's
// monitor is recorded. Tones are handed over the way the program does, each at the moment it is
// queued; the recording must hold them with their pitches and lengths, without gaps, clean, and
// all after one and the same delay.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "console/audio/portaudio_tone_output.hpp"
#include "monitor_recorder.hpp"
#include "queued_tone_player.hpp"
#include "stderr_capture.hpp"
#include "tone_analysis.hpp"

namespace zelvoria {
namespace {

using audio_analysis::FindStretches;

constexpr int kRate = MonitorRecorder::kRate;

std::unique_ptr<SoundOutput> OpenPortAudio(const RunClock& clock) {
    return std::make_unique<PortAudioToneOutput>(clock);
}

TEST(RealAudioPath, TonesArriveWholeInPitchInOrderCleanAndAfterOneConstantDelay) {
    const std::string sink = TestSink();
    if (sink.empty()) GTEST_SKIP() << "run through with_private_pulse.sh";

    MonitorRecorder recorder(sink);
    ASSERT_TRUE(recorder.WaitForFrames(kRate / 5)) << "parec records nothing";

    StderrCapture captured;
    QueuedTonePlayer player(OpenPortAudio);
    const std::int64_t zeroNs = player.ZeroNs();
    std::vector<PlayedStretch> stretches;

    // The results table's beep, once the stream has settled (as it has long before the program's
    // first tone, which follows a key press).
    player.SleepUntil(PitInstant{kPitHz * 3 / 2});
    stretches.push_back(player.PlayAlone(1492, PitDuration::ToneGrains(144)));
    player.SleepUntil(PitInstant{kPitHz * 22 / 10});
    stretches.push_back(player.PlaySweepSteps());
    // Reflex stimuli at uneven moments, each queued while nothing sounds.
    player.PlayStimuli(stretches, {0.4, 0.37, 0.52, 0.45, 0.61});
    player.Output().Finish(RunClock::MonotonicNanoseconds() + 5'000'000'000);
    const std::string chatter = captured.Take();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<float> recording = recorder.Stop();
    const auto figures = player.Output().Figures();

    EXPECT_EQ(chatter, "");
    EXPECT_EQ(player.Output().ClosingLine(), "");
    ASSERT_TRUE(figures.playing);
    ExpectCleanRun(figures, kRate);

    const auto found = FindStretches(recording);
    std::string foundText;
    for (const auto& stretch : found) {
        foundText += " " + std::to_string(stretch.begin) + "+" + std::to_string(stretch.Length());
    }
    ASSERT_EQ(found.size(), stretches.size()) << "stretches recorded:" << foundText;
    std::vector<double> delaysMs;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "stretch " << i);
        const PlayedStretch& played = stretches[i];
        const double onsetNs = static_cast<double>(recorder.FirstFrameNs()) + static_cast<double>(found[i].begin) * 1e9 / kRate;
        // Each stretch is held back by whole ticks; what is left is the error of the placement.
        const PitDuration hold = played.heard - played.tones.front().start;
        EXPECT_EQ(hold.count % kPitPerTick, 0);
        EXPECT_GE(hold, PitDuration::Ticks(1));
        delaysMs.push_back((onsetNs - static_cast<double>(zeroNs + (played.heard - PitInstant{}).Nanoseconds())) / 1e6);

        ExpectWholeInPitch(recording, found[i], played, kRate);
    }
    const auto [low, high] = std::minmax_element(delaysMs.begin(), delaysMs.end());
    std::printf("onset in the sink against the moment the output said it is heard: %.2f to %.2f ms "
                "(device delay %.2f ms, longest hold %d ticks, %lld nudges)\n",
                *low, *high, figures.deviceDelayMs, figures.longestHoldTicks, static_cast<long long>(figures.nudges));
    EXPECT_LT(*high - *low, 1.0);
    // The recorder's clock is known only to within its own block latency, so the placement is
    // checked loosely here: within that of the moment the output gave.
    EXPECT_NEAR(*low, 0.0, 15.0);
}

TEST(RealAudioPath, LostServerMidRunKeepsTimingAndReportsIt) {
    const char* daemon = std::getenv("ZELVORIA_TEST_PULSE_PID");
    if (daemon == nullptr) GTEST_SKIP() << "run through with_private_pulse.sh";

    StderrCapture captured;
    QueuedTonePlayer player(OpenPortAudio);
    const std::int64_t zeroNs = player.ZeroNs();
    ScheduledTone last{};
    for (int hz = 100; hz <= 2000; hz += 100) {
        last = player.Queue(DivisorFor(hz), PitDuration::Ticks(2));
        if (hz == 600) kill(static_cast<pid_t>(std::atoll(daemon)), SIGKILL);
    }
    const std::int64_t lastEndNs = zeroNs + (last.end - PitInstant{}).Nanoseconds();
    player.Output().Finish(RunClock::MonotonicNanoseconds() + 5'000'000'000);
    const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();

    // ALSA and JACK stay silent. PortAudio's ALSA back end reports the failed poll through a debug
    // hook that its Debian build does not export, so those lines of its own are not checked here.
    const std::string chatter = captured.Take();
    EXPECT_EQ(chatter.find("ALSA"), std::string::npos) << chatter;
    for (const char* jackWords : {"Jack", "jack server", "Cannot connect"}) {
        EXPECT_EQ(chatter.find(jackWords), std::string::npos) << chatter;
    }
    EXPECT_EQ(player.Output().ClosingLine(), "no se pudieron reproducir los tonos: se perdió el dispositivo de sonido");
    EXPECT_LT(finishedNs, lastEndNs + 2'000'000'000);
}

}  // namespace
}  // namespace zelvoria
