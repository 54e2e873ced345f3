// The PulseAudio client through a private PulseAudio daemon (started around each test by
// with_private_pulse.sh) whose null sink's monitor is recorded with the server's own timing.
// Tones are handed over the way the program's queue does; the recording must hold them whole, in
// pitch, each stretch starting at the moment the output said it would be heard. A server that dies
// or stops answering must not change the run's timing or hold it up. The tone trial and the sleep
// while corked are every client's, in clients_test.cpp.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "console/audio/pulse_output.hpp"
#include "bounded_output.hpp"
#include "program_queue.hpp"
#include "pulse_timed_recorder.hpp"
#include "sound_clients.hpp"
#include "stderr_capture.hpp"
#include "tone_analysis.hpp"

namespace zelvoria {
namespace {

constexpr int kRate = PulseTimedRecorder::kRate;

std::int32_t DivisorFor(int hz) { return static_cast<std::int32_t>(kPitchClockHz / hz); }

std::string EnvOr(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The output as the program opens it, with the program's queue in front of it.
class Player {
public:
    Player() {
        const std::int64_t from = RunClock::MonotonicNanoseconds();
        output_ = Bounded(clock_, [&](auto decided) { return OpenPulseOutput(clock_, std::move(decided), whyNot_); });
        openNs_ = RunClock::MonotonicNanoseconds() - from;
        if (output_ != nullptr) queue_ = std::make_unique<ProgramQueue>(clock_, *output_);
    }

    bool Opened() const { return output_ != nullptr; }
    const std::string& WhyNot() const { return whyNot_; }
    std::int64_t OpenNs() const { return openNs_; }
    SoundOutput& Output() { return *output_; }
    void Close() { output_.reset(); }

    PitInstant Now() const { return clock_.Now(); }
    std::int64_t NsOf(PitInstant t) const { return clock_.MonotonicAt(t); }
    void SleepUntil(PitInstant t) const { queue_->SleepUntil(t); }
    ScheduledTone Queue(std::int32_t divisor, PitDuration length) { return queue_->Queue(divisor, length); }
    PitInstant HeardAt(const ScheduledTone& tone) const { return queue_->HeardAt(tone); }
    const ScheduledTone& Last() const { return queue_->Last(); }

private:
    RunClock clock_;
    std::string whyNot_;
    std::unique_ptr<SoundOutput> output_;
    std::unique_ptr<ProgramQueue> queue_;
    std::int64_t openNs_ = 0;
};

std::int64_t FramesOf(const ScheduledTone& tone) { return zelvoria::FramesOf(tone, kRate); }

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

struct Played {
    std::vector<ScheduledTone> tones;  // one stretch: tones back to back
    PitInstant heard{};
};

TEST(PulsePath, TonesWholeInPitchAndHeardExactlyWhenSaidAlsoAfterStartAndPause) {
    const std::string sink = EnvOr("ZELVORIA_TEST_SINK");
    if (sink.empty()) GTEST_SKIP() << "run through with_private_pulse.sh";
    PulseTimedRecorder recorder(sink);
    ASSERT_TRUE(recorder.Recording());
    ASSERT_TRUE(recorder.WaitForFrames(kRate / 2)) << "the monitor records nothing";

    StderrCapture captured;
    Player player;
    ASSERT_TRUE(player.Opened()) << player.WhyNot();
    std::vector<Played> stretches;
    auto single = [&](int hz, PitDuration length) {
        stretches.push_back({{player.Queue(DivisorFor(hz), length)}});
        stretches.back().heard = player.HeardAt(stretches.back().tones.front());
    };
    // The first tone at once after the opening: its hold covers the stream's start.
    single(1000, PitDuration::Ticks(2));
    // Steps of the hearing sweep, paced by the queue.
    player.SleepUntil(player.Last().end + PitDuration::FromSeconds(0.3));
    {
        Played sweep;
        const struct { int hz; int ticks; } steps[] = {{100, 2}, {300, 2}, {14000, 2}, {15000, 5}, {20000, 5}};
        for (const auto& step : steps) {
            sweep.tones.push_back(player.Queue(DivisorFor(step.hz), PitDuration::Ticks(step.ticks)));
            if (sweep.tones.size() == 1) sweep.heard = player.HeardAt(sweep.tones.front());
        }
        stretches.push_back(sweep);
    }
    // Reflex stimuli at uneven moments, each queued while nothing sounds.
    for (int i = 0; i < 16; ++i) {
        player.SleepUntil(player.Last().end + PitDuration::FromSeconds(0.25 + 0.037 * (i % 7)));
        single(1000, PitDuration::Ticks(1));
    }
    // A silence long enough for the stream to be corked, then a tone that wakes it.
    player.SleepUntil(player.Last().end + PitDuration::FromSeconds(3.6));
    const std::size_t afterPause = stretches.size();
    single(1492, PitDuration::ToneGrains(144));
    player.Output().Finish(RunClock::MonotonicNanoseconds() + 5'000'000'000);
    const SoundFigures figures = player.Output().Figures();
    const std::string closing = player.Output().ClosingLine();
    player.Close();
    const std::string chatter = captured.Take();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<float> recording = recorder.Stop();

    EXPECT_EQ(chatter, "");
    EXPECT_EQ(closing, "");
    EXPECT_EQ(figures.client, "pulseaudio");
    EXPECT_EQ(figures.sampleRate, kRate);
    EXPECT_EQ(figures.underflows, 0);
    EXPECT_EQ(figures.reanchors, 0);
    EXPECT_EQ(figures.lateTones, 0);
    EXPECT_GE(figures.pauses, 1);

    const auto found = audio_analysis::FindStretches(recording);
    ASSERT_EQ(found.size(), stretches.size());
    std::vector<double> errorsMs;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "stretch " << i);
        const Played& played = stretches[i];
        const PitDuration hold = played.heard - played.tones.front().start;
        EXPECT_EQ(hold.count % kPitPerTick, 0);
        // Settled, the buffer (90 ms, for a busy machine) and one request period fit in two ticks;
        // a start or an uncork may take longer to settle, and the hold grows to cover it.
        if (i != 0 && i != afterPause) {
            EXPECT_EQ(hold, PitDuration::Ticks(2));
        }
        const double onsetNs = recorder.FirstFrameNs() + static_cast<double>(found[i].begin) * 1e9 / kRate;
        errorsMs.push_back((onsetNs - static_cast<double>(player.NsOf(played.heard))) / 1e6);

        std::int64_t expected = 0;
        for (const ScheduledTone& tone : played.tones) expected += FramesOf(tone);
        EXPECT_NEAR(static_cast<double>(found[i].Length()), static_cast<double>(expected), 2.0);
        std::size_t toneBegin = found[i].begin;
        for (const ScheduledTone& tone : played.tones) {
            const auto frames = static_cast<std::size_t>(FramesOf(tone));
            const std::size_t trim = kRate / 250;
            const std::span<const float> inside(recording.data() + toneBegin + trim, frames - 2 * trim);
            const double pitch = tone.PitchHz();
            EXPECT_NEAR(audio_analysis::MeasureFrequency(inside, kRate, pitch), pitch, pitch * 1e-4) << pitch;
            toneBegin += frames;
        }
    }
    std::printf("onset against HeardAt: median %.3f ms, p5 %.3f, p95 %.3f, first %.3f, after the pause %.3f "
                "(hold after the start %lld ticks, after the pause %lld; open %.2f ms; delay %.2f ms; "
                "%lld nudges, worst clock error %.3f ms)\n",
                Percentile(errorsMs, 0.5), Percentile(errorsMs, 0.05), Percentile(errorsMs, 0.95), errorsMs.front(),
                errorsMs[afterPause],
                static_cast<long long>((stretches[0].heard - stretches[0].tones[0].start).count / kPitPerTick),
                static_cast<long long>(
                    (stretches[afterPause].heard - stretches[afterPause].tones[0].start).count / kPitPerTick),
                static_cast<double>(player.OpenNs()) / 1e6, figures.deviceDelayMs,
                static_cast<long long>(figures.nudges), figures.worstClockErrorMs);
    for (std::size_t i = 0; i < errorsMs.size(); ++i) {
        EXPECT_NEAR(errorsMs[i], 0.0, kPulsePlacementMarginMs) << "stretch " << i;
    }
}


// The daemon killed mid-run: the rest of the run keeps its timing in silence (every tone counts
// as heard at its start and the end comes when the last tone would have ended), and the closing
// line says the device was lost.
TEST(PulsePath, AServerKilledMidRunKeepsTheTimingAndIsReportedLost) {
    const std::string daemon = EnvOr("ZELVORIA_TEST_PULSE_PID");
    if (daemon.empty()) GTEST_SKIP() << "run through with_private_pulse.sh";
    StderrCapture captured;
    Player player;
    ASSERT_TRUE(player.Opened()) << player.WhyNot();
    ScheduledTone last{};
    for (int hz = 100; hz <= 2000; hz += 100) {
        last = player.Queue(DivisorFor(hz), PitDuration::Ticks(2));
        if (hz == 600) kill(static_cast<pid_t>(std::atoll(daemon.c_str())), SIGKILL);

    }
    player.Output().Finish(RunClock::MonotonicNanoseconds() + 5'000'000'000);
    const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();
    EXPECT_EQ(player.Output().ClosingLine(), "no se pudieron reproducir los tonos: se perdió el dispositivo de sonido");
    const std::int64_t destroyFrom = RunClock::MonotonicNanoseconds();
    player.Close();
    EXPECT_LT(RunClock::MonotonicNanoseconds() - destroyFrom, 50'000'000);
    EXPECT_EQ(captured.Take(), "");
    // Scheduling of this thread's wake-up after the sleep: a few milliseconds on a loaded machine.
    EXPECT_GE(finishedNs, player.NsOf(last.end));
    EXPECT_LT(finishedNs, player.NsOf(last.end) + 50'000'000);
}

// The daemon stopped (SIGSTOP) mid-run: a tone queued afterwards is given up within ToneSink's
// bound of a second, Finish returns by its deadline and the output is destroyed at once, without
// waiting for a reply that will never come.
TEST(PulsePath, AHungServerNeverHoldsTheProgram) {
    const std::string daemon = EnvOr("ZELVORIA_TEST_PULSE_PID");
    if (daemon.empty()) GTEST_SKIP() << "run through with_private_pulse.sh";
    const auto pid = static_cast<pid_t>(std::atoll(daemon.c_str()));
    StderrCapture captured;
    Player player;
    ASSERT_TRUE(player.Opened()) << player.WhyNot();
    player.HeardAt(player.Queue(DivisorFor(1000), PitDuration::Ticks(2)));
    kill(pid, SIGSTOP);
    // Well past the buffer and the tone: the server takes nothing any more, and the next tone
    // begins a stretch of its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const ScheduledTone after = player.Queue(DivisorFor(500), PitDuration::Ticks(2));
    const PitInstant heard = player.HeardAt(after);
    const PitDuration waited = player.Now() - after.start;
    const std::int64_t deadlineNs = RunClock::MonotonicNanoseconds() + 300'000'000;
    player.Output().Finish(deadlineNs);
    const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();
    const std::string closing = player.Output().ClosingLine();
    player.Close();
    const std::int64_t destroyedNs = RunClock::MonotonicNanoseconds();
    kill(pid, SIGCONT);
    EXPECT_EQ(captured.Take(), "");

    EXPECT_EQ(heard, after.start);
    EXPECT_LT(waited, PitDuration::FromSeconds(1.1));
    EXPECT_LE(finishedNs, deadlineNs + 20'000'000);
    EXPECT_LT(destroyedNs - finishedNs, 50'000'000);
    EXPECT_EQ(closing, "no se pudieron reproducir los tonos: el servidor de sonido dejó de responder");
}

// A refusal must leave the next client of the chain most of the second a first tone waits for a
// device. It takes a few milliseconds here; a freshly started server under a sanitizer build on a
// loaded machine has taken 190 ms, so the bound is set well above that and well below the second.
constexpr std::int64_t kRefusalBoundNs = 400'000'000;

// PipeWire's pulse server is refused (its timing is too coarse to place tones against); run
// through the PipeWire client's private server script, which starts pipewire-pulse.
TEST(PulsePath, PipeWiresPulseServerIsRefused) {
    if (EnvOr("ZELVORIA_TEST_PIPEWIRE_PID").empty()) GTEST_SKIP() << "run through with_private_pipewire.sh";
    StderrCapture captured;
    const RunClock clock;
    std::string whyNot;
    const std::int64_t from = RunClock::MonotonicNanoseconds();
    EXPECT_EQ(OpenPulseOutput(clock, nullptr, whyNot), nullptr);
    EXPECT_LT(RunClock::MonotonicNanoseconds() - from, kRefusalBoundNs);
    // The client and the cause, with the server's own name for itself.
    EXPECT_EQ(whyNot.rfind("PulseAudio: el servidor de sonido es el de PipeWire (PulseAudio (on PipeWire ", 0), 0u)
        << whyNot;
    EXPECT_EQ(captured.Take(), "");
}

// No server at all: refused at once, so the next client of the chain is tried within the
// start-up budget.
TEST(PulsePath, NoServerIsRefusedAtOnce) {
    StderrCapture captured;
    const std::string server = EnvOr("PULSE_SERVER");
    setenv("PULSE_SERVER", "unix:/nonexistent/native", 1);
    const RunClock clock;
    std::string whyNot;
    const std::int64_t from = RunClock::MonotonicNanoseconds();
    EXPECT_EQ(OpenPulseOutput(clock, nullptr, whyNot), nullptr);
    EXPECT_LT(RunClock::MonotonicNanoseconds() - from, kRefusalBoundNs);
    if (server.empty()) {
        unsetenv("PULSE_SERVER");
    } else {
        setenv("PULSE_SERVER", server.c_str(), 1);
    }
    // libpulse's own words.
    EXPECT_EQ(whyNot, std::string("PulseAudio: ") + pa_strerror(PA_ERR_CONNECTIONREFUSED));
    EXPECT_EQ(captured.Take(), "");
}

}  // namespace
}  // namespace zelvoria
