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
#include "program_queue.hpp"
#include "recorded_stretches.hpp"
#include "stderr_capture.hpp"

namespace zelvoria {
namespace {

constexpr int kRate = MonitorRecorder::kRate;

std::unique_ptr<SoundOutput> OpenPortAudio(const RunClock& clock) {
    return std::make_unique<PortAudioToneOutput>(clock);
}

// The output with the queue that hands it tones as the program's does.
class Player {
public:
    Player() : output_(clock_), queue_(clock_, output_) {}

    PitInstant Now() const { return clock_.Now(); }
    std::int64_t ZeroNs() const { return clock_.ZeroNanoseconds(); }
    void SleepUntil(PitInstant t) const { queue_.SleepUntil(t); }
    ScheduledTone Queue(std::int32_t divisor, PitDuration length) { return queue_.Queue(divisor, length); }
    PitInstant AwaitHeard(const ScheduledTone& tone) { return queue_.AwaitHeard(tone); }
    PortAudioToneOutput& Output() { return output_; }

private:
    RunClock clock_;
    PortAudioToneOutput output_;
    ProgramQueue queue_;
};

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
    {
        PlayedStretch sweep;
        const struct { int hz; int ticks; } steps[] = {{100, 2}, {200, 2}, {300, 2}, {14000, 2},
                                                       {14100, 5}, {15000, 5}, {20000, 5}};
        for (const auto& step : steps) {
            sweep.tones.push_back(player.Queue(DivisorFor(step.hz), PitDuration::Ticks(step.ticks)));
            if (sweep.tones.size() == 1) sweep.heard = player.AwaitHeard(sweep.tones.front());
        }
        stretches.push_back(sweep);
    }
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

    const std::vector<double> delaysMs =
        CheckRecordedStretches(recording, kRate, recorder.FirstFrameNs(), zeroNs, stretches);
    ASSERT_EQ(delaysMs.size(), stretches.size());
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
