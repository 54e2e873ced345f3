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
#include "stderr_capture.hpp"
#include "tone_analysis.hpp"

namespace zelvoria {
namespace {

using audio_analysis::FindStretches;

constexpr int kRate = MonitorRecorder::kRate;

std::int32_t DivisorFor(int hz) { return static_cast<std::int32_t>(kPitchClockHz / hz); }

std::string TestSink() {
    const char* sink = std::getenv("ZELVORIA_TEST_SINK");
    return sink == nullptr ? std::string() : std::string(sink);
}

// The output with the program's queue in front of it.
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

std::int64_t FramesOf(const ScheduledTone& tone) { return zelvoria::FramesOf(tone, kRate); }

struct Played {
    std::vector<ScheduledTone> tones;  // one stretch of sound: tones back to back
    PitInstant heard{};                // when the output said its first tone is heard
};

TEST(RealAudioPath, TonesArriveWholeInPitchInOrderCleanAndAfterOneConstantDelay) {
    const std::string sink = TestSink();
    if (sink.empty()) GTEST_SKIP() << "run through with_private_pulse.sh";

    MonitorRecorder recorder(sink);
    ASSERT_TRUE(recorder.WaitForFrames(kRate / 5)) << "parec records nothing";

    StderrCapture captured;
    Player player;
    const std::int64_t zeroNs = player.ZeroNs();
    std::vector<Played> stretches;

    // The results table's beep, once the stream has settled (as it has long before the program's
    // first tone, which follows a key press).
    player.SleepUntil(PitInstant{kPitHz * 3 / 2});
    stretches.push_back({{player.Queue(1492, PitDuration::ToneGrains(144))}});
    stretches.back().heard = player.AwaitHeard(stretches.back().tones.front());
    // A few steps of the hearing sweep, low and high, paced by the queue.
    player.SleepUntil(PitInstant{kPitHz * 22 / 10});
    {
        Played sweep;
        const struct { int hz; int ticks; } steps[] = {{100, 2}, {200, 2}, {300, 2}, {14000, 2},
                                                       {14100, 5}, {15000, 5}, {20000, 5}};
        for (const auto& step : steps) {
            sweep.tones.push_back(player.Queue(DivisorFor(step.hz), PitDuration::Ticks(step.ticks)));
            if (sweep.tones.size() == 1) sweep.heard = player.AwaitHeard(sweep.tones.front());
        }
        stretches.push_back(sweep);
    }
    // Reflex stimuli at uneven moments, each queued while nothing sounds.
    for (double gap : {0.4, 0.37, 0.52, 0.45, 0.61}) {
        player.SleepUntil(stretches.back().tones.back().end + PitDuration::FromSeconds(gap));
        stretches.push_back({{player.Queue(DivisorFor(1000), PitDuration::Ticks(1))}});
        stretches.back().heard = player.AwaitHeard(stretches.back().tones.front());
    }
    player.Output().Finish(RunClock::MonotonicNanoseconds() + 5'000'000'000);
    const std::string chatter = captured.Take();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<float> recording = recorder.Stop();
    const auto figures = player.Output().Figures();

    EXPECT_EQ(chatter, "");
    EXPECT_EQ(player.Output().ClosingLine(), "");
    ASSERT_TRUE(figures.playing);
    EXPECT_EQ(figures.sampleRate, kRate);
    EXPECT_EQ(figures.underflows, 0);
    EXPECT_EQ(figures.reanchors, 0);
    EXPECT_EQ(figures.lateTones, 0);

    const auto found = FindStretches(recording);
    std::string foundText;
    for (const auto& stretch : found) {
        foundText += " " + std::to_string(stretch.begin) + "+" + std::to_string(stretch.Length());
    }
    ASSERT_EQ(found.size(), stretches.size()) << "stretches recorded:" << foundText;
    std::vector<double> delaysMs;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "stretch " << i);
        const Played& played = stretches[i];
        const double onsetNs = static_cast<double>(recorder.FirstFrameNs()) + static_cast<double>(found[i].begin) * 1e9 / kRate;
        // Each stretch is held back by whole ticks; what is left is the error of the placement.
        const PitDuration hold = played.heard - played.tones.front().start;
        EXPECT_EQ(hold.count % kPitPerTick, 0);
        EXPECT_GE(hold, PitDuration::Ticks(1));
        delaysMs.push_back((onsetNs - static_cast<double>(zeroNs + (played.heard - PitInstant{}).Nanoseconds())) / 1e6);

        // Lengths to the sample, give or take the odd one-frame correction of the clock.
        std::int64_t expected = 0;
        for (const ScheduledTone& tone : played.tones) expected += FramesOf(tone);
        EXPECT_NEAR(static_cast<double>(found[i].Length()), static_cast<double>(expected), 3.0);

        std::size_t toneBegin = found[i].begin;
        for (const ScheduledTone& tone : played.tones) {
            const auto frames = static_cast<std::size_t>(FramesOf(tone));
            const std::size_t trim = kRate / 250;  // past ramps and a possible one-frame shift
            const std::span<const float> inside(recording.data() + toneBegin + trim, frames - 2 * trim);
            const double pitch = tone.PitchHz();
            EXPECT_NEAR(audio_analysis::MeasureFrequency(inside, kRate, pitch), pitch, pitch * 1e-4) << pitch;
            const auto floor = audio_analysis::MeasureFloor(inside, kRate, pitch);
            if (pitch > 14500) {
                EXPECT_GE(floor.fundamentalDb - audio_analysis::StrongestBelowDb(inside, kRate, pitch), 100.0) << pitch;
            }
            toneBegin += frames;
        }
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
    Player player;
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
