// The ALSA client on the default PCM, constructed directly. CTest points ALSA_CONFIG_PATH at a
// configuration of the test's own (never the user's files):
// - alsa_pulse.conf: the default PCM is the pulse plugin, playing to a private PulseAudio daemon
//   (with_private_pulse.sh) whose null sink's monitor is recorded on the server's timing;
// - alsa_null.conf: the default PCM is ALSA's null device, which never makes a writer wait.

#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "console/audio/alsa_device.hpp"
#include "console/audio/alsa_output.hpp"
#include "console/audio/report_thresholds.hpp"
#include "measure/proc_stats.hpp"
#include "program_queue.hpp"
#include "pulse_timed_recorder.hpp"
#include "recorded_stretches.hpp"
#include "stderr_capture.hpp"

namespace zelvoria {
namespace {

constexpr int kRate = PulseTimedRecorder::kRate;

// Under ThreadSanitizer every instruction costs several times more and its runtime's own thread
// wakes about ten times a second: the process's costs say nothing about the client's there.
#if defined(__SANITIZE_THREAD__)
constexpr bool kCostsMeasurable = false;
#else
constexpr bool kCostsMeasurable = true;
#endif

std::int32_t DivisorFor(int hz) { return static_cast<std::int32_t>(kPitchClockHz / hz); }

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::unique_ptr<AlsaOutput> OpenOrFail(const RunClock& clock) {
    std::string whyNot;
    auto output = AlsaOutput::Open(clock, std::make_shared<const WakeSignal>(), whyNot);
    EXPECT_NE(output, nullptr) << whyNot;
    return output;
}

// Processor time and voluntary wake-ups of every thread of this process over a stretch of time.
class ProcessUse {
public:
    ProcessUse() : from_(bench::ReadAccount(getpid())), fromNs_(RunClock::MonotonicNanoseconds()) {}
    double CorePercent() const {
        const double seconds = static_cast<double>(RunClock::MonotonicNanoseconds() - fromNs_) / 1e9;
        return (bench::ReadAccount(getpid()).runSeconds - from_.runSeconds) / seconds * 100.0;
    }
    std::int64_t Wakeups() const { return bench::ReadAccount(getpid()).allWakeups - from_.allWakeups; }

private:
    bench::ProcessAccount from_;
    std::int64_t fromNs_;
};

// The buffer grows one size after the device ran dry, at the next wake, and no further than the
// largest; a wake without an underrun keeps it.
TEST(AlsaBufferSize, OneLargerAtTheWakeAfterRunningDryUpToTheLargest) {
    const struct { int size; bool ranDry; int atWake; } cases[] = {
        {0, false, 0}, {0, true, 1}, {1, false, 1}, {1, true, 1}};
    static_assert(kAlsaBufferSizes == 2, "the table covers every size");
    for (const auto& c : cases) {
        EXPECT_EQ(BufferSizeAtWake(c.size, c.ranDry), c.atWake) << "size " << c.size << (c.ranDry ? ", ran dry" : "");
    }
}

// The client through the pulse plugin to the private daemon, the sink's monitor recorded from
// before the output opens, standard error captured.
class AlsaThroughPulse : public testing::Test {
protected:
    void SetUp() override {
        const std::string sink = Environment("ZELVORIA_TEST_SINK");
        if (sink.empty()) GTEST_SKIP() << "run through with_private_pulse.sh";
        recorder.emplace(sink);
        ASSERT_TRUE(recorder->Recording()) << "the monitor cannot be recorded";
        ASSERT_TRUE(recorder->WaitForFrames(kRate / 5)) << "the monitor records nothing";
        captured.emplace();
        output = OpenOrFail(clock);
        ASSERT_NE(output, nullptr);
        queue.emplace(clock, *output);
    }

    std::optional<PulseTimedRecorder> recorder;
    std::optional<StderrCapture> captured;
    const RunClock clock;
    std::unique_ptr<AlsaOutput> output;
    std::optional<ProgramQueue> queue;
};

TEST_F(AlsaThroughPulse, TonesWholeInPitchAndHeardAtHeldAlsoAfterAPause) {
    std::vector<PlayedStretch> played;
    auto single = [&](int hz, PitDuration length) {
        played.push_back({{queue->Queue(DivisorFor(hz), length)}});
        played.back().heard = queue->HeardAt(played.back().tones.front());
    };

    // The first tone soon after the start, while the stream still settles.
    queue->SleepUntil(PitInstant{kPitHz * 3 / 10});
    single(1193, PitDuration::ToneGrains(144));
    // A few steps of the hearing sweep, low and high, paced by the queue->
    queue->SleepUntil(played.back().tones.back().end + PitDuration::FromSeconds(0.3));
    {
        PlayedStretch sweep;
        const struct { int hz; int ticks; } steps[] = {{100, 2}, {200, 2}, {300, 2}, {14000, 2},
                                                       {14100, 5}, {15000, 5}, {20000, 5}};
        for (const auto& step : steps) {
            sweep.tones.push_back(queue->Queue(DivisorFor(step.hz), PitDuration::Ticks(step.ticks)));
            if (sweep.tones.size() == 1) sweep.heard = queue->HeardAt(sweep.tones.front());
        }
        played.push_back(sweep);
    }
    // Reflex stimuli at uneven moments, each queued while nothing sounds; the long gaps let the
    // stream fall asleep (it pauses after a second of quiet) so the next tone wakes it.
    for (double gap : {0.4, 2.2, 0.37, 0.52, 1.9, 0.45}) {
        queue->SleepUntil(played.back().tones.back().end + PitDuration::FromSeconds(gap));
        single(1000, PitDuration::Ticks(1));
    }
    output->Finish(RunClock::MonotonicNanoseconds() + 5'000'000'000);
    const std::string chatter = captured->Take();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<float> recording = recorder->Stop();
    const SoundFigures figures = output->Figures();

    EXPECT_EQ(chatter, "");
    EXPECT_EQ(output->ClosingLine(), "");
    EXPECT_EQ(figures.sampleRate, kRate);
    EXPECT_EQ(figures.underflows, 0);
    EXPECT_EQ(figures.lateTones, 0);
    // A local server's delay is well under a tick. Waking from a pause may take longer: the
    // plugin's new stream waits for the server's next pull, which an idle null sink makes up to
    // ~50 ms later, and that stretch alone is then held two ticks.
    for (std::size_t i = 0; i < played.size(); ++i) {
        const bool afterPause = i > 0 && played[i].tones.front().start - played[i - 1].tones.back().end > PitDuration::FromSeconds(1.0);
        EXPECT_LE(played[i].heard - played[i].tones.front().start, PitDuration::Ticks(afterPause ? 2 : 1)) << "stretch " << i;
    }
    EXPECT_GE(figures.pauses, 2);

    const std::vector<double> delaysMs =
        CheckRecordedStretches(recording, kRate, std::llround(recorder->FirstFrameNs()), clock.ZeroNanoseconds(), played);
    ASSERT_EQ(delaysMs.size(), played.size());
    std::vector<double> sorted = delaysMs;
    std::sort(sorted.begin(), sorted.end());
    std::string each;
    for (double ms : delaysMs) each += " " + std::to_string(ms).substr(0, 6);
    std::printf("onset in the sink against HeardAt (ms):%s; median %.2f, spread %.2f; device delay %.2f ms, "
                "open %.2f ms, %lld pauses, %lld nudges, %lld reanchors, worst clock error %.2f ms\n",
                each.c_str(), sorted[sorted.size() / 2], sorted.back() - sorted.front(), figures.deviceDelayMs,
                figures.openMs, static_cast<long long>(figures.pauses), static_cast<long long>(figures.nudges),
                static_cast<long long>(figures.reanchors), figures.worstClockErrorMs);
    // Every stretch, the ones woken from a pause included, shares one recorder clock, so their
    // differences are the client's own error. Through a server the client follows its delay
    // reports only once their error averages past kServerReports' nudge threshold (the plugin's
    // reports wander by about a millisecond), so each stretch lies within that threshold of where
    // HearingOf put it, and two stretches may lie up to twice it apart. The stream's first start
    // is anchored on the plugin's first reports, up to 3.6 ms early on this machine with busy
    // loops beside (the stretches before the first pause; every wake anchors afresh, within
    // 1 ms), and a host that holds the server's threads off skews the later ones the other way:
    // a spread of 5.04 ms was seen under a compile load. A misread buffer (20 ms) or a stream
    // placed before the server plays it (30 ms) is far past the threshold.
    for (std::size_t i = 0; i < delaysMs.size(); ++i) {
        EXPECT_LE(std::abs(delaysMs[i]), static_cast<double>(kServerReports.nudgeNs) / 1e6) << "stretch " << i;
    }
    // The recorder places its frames by the server's own timing reports, to hundredths of a
    // millisecond, so the placement itself is checked (0.1 ms off on a quiet machine): within half
    // a period, so that a delay misread by one period (5 ms) fails, as the median of the
    // stretches, which a few skewed by a busy host do not move.
    EXPECT_NEAR(sorted[sorted.size() / 2], 0.0, 2.5);
}

// The threads of this process.
std::vector<pid_t> Threads() {
    std::vector<pid_t> threads;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return threads;
    while (const dirent* entry = readdir(tasks)) {
        if (const auto tid = static_cast<pid_t>(std::atoi(entry->d_name)); tid > 0) threads.push_back(tid);
    }
    closedir(tasks);
    return threads;
}

// The one SCHED_FIFO thread of this process (the ALSA writer asks for real time; nothing else
// here does), or 0.
pid_t RealTimeThread() {
    pid_t found = 0;
    for (const pid_t tid : Threads()) {
        if ((sched_getscheduler(tid) & ~SCHED_RESET_ON_FORK) == SCHED_FIFO) found = tid;
    }
    return found;
}

// Thread `tid` held off for `ms` as a busy machine holds a thread off: confined to one core on
// which a thread of higher real-time priority spins. Every other thread of the process is kept off
// that core meanwhile (the pulse plugin's own thread must go on reading the server, or the
// underflow it reports is only read after the writer has written again, and then ignored), and
// all go back on every core this process may use.
bool StarveThread(pid_t tid, int ms) {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) return false;
    int core = -1;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &allowed)) core = c;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    cpu_set_t others = allowed;
    CPU_CLR(core, &others);
    std::atomic<pid_t> hogThread{0};
    std::atomic<bool> granted{true};
    std::atomic<bool> go{false};
    std::thread hog([&] {
        sched_setaffinity(0, sizeof one, &one);
        sched_param param{};
        param.sched_priority = 50;
        granted = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
        hogThread = gettid();
        if (!granted) return;
        while (!go) {
        }
        const std::int64_t untilNs = RunClock::MonotonicNanoseconds() + std::int64_t{ms} * 1'000'000;
        while (RunClock::MonotonicNanoseconds() < untilNs) {
        }
    });
    while (hogThread == 0) std::this_thread::yield();
    const std::vector<pid_t> threads = Threads();
    for (const pid_t other : threads) {
        if (other != tid && other != hogThread) sched_setaffinity(other, sizeof others, &others);
    }
    const bool confined = granted && sched_setaffinity(tid, sizeof one, &one) == 0;
    go = true;
    hog.join();
    for (const pid_t other : threads) sched_setaffinity(other, sizeof allowed, &allowed);
    return confined;
}

// The writer alone held off until the server has played everything queued: the pulse plugin
// reports the server's underflow as -EPIPE (counted in the figures' underflows, which nothing else
// moves). The writer must be the one held off: with the whole process stopped, the writer's first
// write after it clears the plugin's note of the underflow before its own thread has read it, and
// nothing ever reports it.
// The stream starts again at once, and at its next wake from a pause takes the larger buffer
// (80 ms, two ticks of hold), after which the tones play whole and in pitch, heard when HearingOf
// says, and the stream still sleeps between tones.
TEST_F(AlsaThroughPulse, AfterRunningDryTheLargerBufferAndTheTonesAfterItWhole) {
    // A stretch that runs dry: the writer held off for 300 ms (its 20 ms buffer fifteen times over)
    // a few steps in; the steps go on after it.
    queue->SleepUntil(PitInstant{kPitHz * 3 / 10});
    const pid_t writer = RealTimeThread();
    if (writer == 0) GTEST_SKIP() << "the system grants this process no real time: nothing can hold the writer off alone";
    std::int64_t starvedUntilNs = 0;
    for (int hz = 400; hz <= 1400; hz += 100) {
        queue->Queue(DivisorFor(hz), PitDuration::Ticks(2));
        if (hz == 700) {
            ASSERT_TRUE(StarveThread(writer, 300)) << "the writer could not be held off";
            starvedUntilNs = RunClock::MonotonicNanoseconds();
        }
    }
    const std::int64_t dryStretchEndNs = queue->MonotonicAt(queue->Last().end);
    const PitInstant dryStretchEnd = queue->Last().end + PitDuration::Ticks(3);

    // After a pause long enough for the stream to sleep: a few sweep steps, then reflex stimuli at
    // uneven moments, the long gaps letting the stream sleep again.
    std::vector<PlayedStretch> played;
    queue->SleepUntil(dryStretchEnd + PitDuration::FromSeconds(1.6));
    const std::int64_t afterNs = RunClock::MonotonicNanoseconds();
    {
        PlayedStretch sweep;
        const struct { int hz; int ticks; } steps[] = {{100, 2}, {200, 2}, {1000, 2}, {14000, 2}, {15000, 5}};
        for (const auto& step : steps) {
            sweep.tones.push_back(queue->Queue(DivisorFor(step.hz), PitDuration::Ticks(step.ticks)));
            if (sweep.tones.size() == 1) sweep.heard = queue->HeardAt(sweep.tones.front());
        }
        played.push_back(sweep);
    }
    for (double gap : {0.4, 1.9, 0.37}) {
        queue->SleepUntil(played.back().tones.back().end + PitDuration::FromSeconds(gap));
        played.push_back({{queue->Queue(DivisorFor(1000), PitDuration::Ticks(1))}});
        played.back().heard = queue->HeardAt(played.back().tones.front());
    }
    output->Finish(RunClock::MonotonicNanoseconds() + 5'000'000'000);
    const std::string chatter = captured->Take();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<float> recording = recorder->Stop();
    const SoundFigures figures = output->Figures();
    std::string holds;
    for (const PlayedStretch& stretch : played) {
        holds += " " + std::to_string((stretch.heard - stretch.tones.front().start).count / kPitPerTick);
    }
    std::printf("after running dry: %lld underflows, buffer %.1f ms, holds (ticks):%s, longest %d; "
                "%lld pauses, %lld reanchors\n",
                static_cast<long long>(figures.underflows), figures.bufferMs, holds.c_str(), figures.longestHoldTicks,
                static_cast<long long>(figures.pauses), static_cast<long long>(figures.reanchors));

    EXPECT_EQ(chatter, "");
    EXPECT_EQ(output->ClosingLine(), "");
    EXPECT_GE(figures.underflows, 1) << "the stop did not run the stream dry";
    EXPECT_EQ(figures.bufferMs, 80.0);
    EXPECT_GE(figures.pauses, 2);
    // With 80 ms queued each stretch is held two ticks; one woken from a pause waits besides for
    // the server's next pull of the plugin's new stream (up to ~50 ms on an idle null sink), so
    // three at most.
    for (std::size_t i = 0; i < played.size(); ++i) {
        const PitDuration hold = played[i].heard - played[i].tones.front().start;
        EXPECT_GE(hold, PitDuration::Ticks(2)) << "stretch " << i;
        EXPECT_LE(hold, PitDuration::Ticks(3)) << "stretch " << i;
    }
    // The stream started again at once: the dry stretch's last steps sound (from 100 ms after the
    // writer was let go, a restart's settling and hold, to the stretch's end).
    const std::int64_t firstFrameNs = std::llround(recorder->FirstFrameNs());
    auto frameAt = [&](std::int64_t ns) {
        return static_cast<std::size_t>(std::clamp<std::int64_t>((ns - firstFrameNs) * kRate / 1'000'000'000, 0,
                                                                  static_cast<std::int64_t>(recording.size())));
    };
    EXPECT_TRUE(std::any_of(recording.begin() + static_cast<std::ptrdiff_t>(frameAt(starvedUntilNs + 100'000'000)),
                            recording.begin() + static_cast<std::ptrdiff_t>(frameAt(dryStretchEndNs)),
                            [](float sample) { return sample != 0.0f; }))
        << "nothing played after the writer ran dry";
    // Only what was played after the pause is checked whole: the dry stretch has its gap.
    const auto cut = static_cast<std::size_t>(std::max<std::int64_t>(0, (afterNs - firstFrameNs) * kRate / 1'000'000'000));
    ASSERT_LT(cut, recording.size());
    recording.erase(recording.begin(), recording.begin() + static_cast<std::ptrdiff_t>(cut));
    const std::int64_t cutFrameNs = firstFrameNs + static_cast<std::int64_t>(cut) * 1'000'000'000 / kRate;
    const std::vector<double> delaysMs = CheckRecordedStretches(recording, kRate, cutFrameNs, clock.ZeroNanoseconds(), played);
    ASSERT_EQ(delaysMs.size(), played.size());
    // Placed as HearingOf said: the median within half a 10 ms period (the tests' placement check
    // for every client is the pause test's, above).
    std::vector<double> sorted = delaysMs;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[sorted.size() / 2], 0.0, 5.0);
}

// The server killed (the plugin sees its connection end) or stopped (it simply never answers
// again) while tones are queued: the timeline goes on as if they were heard, the closing line says
// the device was lost, and Finish ends by its deadline even though the writer may be stuck inside
// the plugin, waiting on a server that will not reply.
class AlsaServerGone : public testing::TestWithParam<int> {};

TEST_P(AlsaServerGone, SaysLostAndFinishesByItsDeadline) {
    const std::string daemon = Environment("ZELVORIA_TEST_PULSE_PID");
    if (daemon.empty()) GTEST_SKIP() << "run through with_private_pulse.sh";
    const auto daemonPid = static_cast<pid_t>(std::atoll(daemon.c_str()));
    const int signal = GetParam();

    StderrCapture captured;
    const RunClock clock;
    auto output = OpenOrFail(clock);
    ASSERT_NE(output, nullptr);
    ProgramQueue queue(clock, *output);
    ScheduledTone last{};
    ScheduledTone first{};
    for (int hz = 100; hz <= 2000; hz += 100) {
        last = queue.Queue(DivisorFor(hz), PitDuration::Ticks(2));
        if (hz == 100) first = last;
        if (hz == 600) kill(daemonPid, signal);
    }
    const PitInstant lastHeard = queue.HeardAt(last);
    const std::int64_t finishFromNs = RunClock::MonotonicNanoseconds();
    const std::int64_t deadlineNs = finishFromNs + 2'000'000'000;
    output->Finish(deadlineNs);
    const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();
    const std::string closingLine = output->ClosingLine();
    std::printf("server %s: Finish took %.1f ms of its 2000 ms\n", signal == SIGKILL ? "killed" : "stopped",
                static_cast<double>(finishedNs - finishFromNs) / 1e6);
    // The destructor after Finish must not wait on the writer either.
    output.reset();
    const std::int64_t destroyedNs = RunClock::MonotonicNanoseconds();
    if (signal == SIGSTOP) kill(daemonPid, SIGCONT);  // so the script can stop it

    EXPECT_EQ(captured.Take(), "");
    EXPECT_EQ(closingLine, "no se pudieron reproducir los tonos: se perdió el dispositivo de sonido");
    // The loss moves no tone: the sweep's tones keep the hold of their stretch.
    EXPECT_EQ(lastHeard - last.start, queue.HeardAt(first) - first.start);
    // The loss is known before Finish (a killed server at the writer's next call into the
    // plugin, a stopped one by its one-second stall bound), so Finish only waits, briefly, for
    // the writer to close the device, and leaves one stuck in the plugin: well within the half
    // second in which the program's exits must end, whatever its deadline.
    EXPECT_LT(finishedNs - finishFromNs, 500'000'000);
    EXPECT_LT(destroyedNs - finishedNs, 50'000'000);
    if (signal == SIGKILL) {
        EXPECT_LT(finishedNs, queue.MonotonicAt(last.end) + 1'500'000'000);
    }
}

INSTANTIATE_TEST_SUITE_P(Pulse, AlsaServerGone, testing::Values(SIGKILL, SIGSTOP),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::string(param.param == SIGKILL ? "Killed" : "Stopped");
                         });

// ALSA's null device takes every frame at once: without the clock's pacing the writer would spin.
TEST(AlsaOnNullDevice, PacedByTheClockTimingKeptFinishOnTime) {
    if (Environment("ZELVORIA_TEST_ALSA_NULL").empty()) GTEST_SKIP() << "run with alsa_null.conf";
    StderrCapture captured;
    const RunClock clock;
    auto output = OpenOrFail(clock);
    ASSERT_NE(output, nullptr);
    ProgramQueue queue(clock, *output);

    // Two seconds of back-to-back tones.
    const ProcessUse withTones;
    std::vector<ScheduledTone> tones;
    const PitInstant toneUntil = queue.Now() + PitDuration::FromSeconds(2.0);
    tones.push_back(queue.Queue(DivisorFor(880), PitDuration::Ticks(2)));
    const PitInstant heard = queue.HeardAt(tones.front());
    while (tones.back().end < toneUntil) tones.push_back(queue.Queue(DivisorFor(880), PitDuration::Ticks(2)));
    queue.SleepUntil(tones.back().end);
    const double tonesPercent = withTones.CorePercent();

    // Then quiet: a second until the pause, two seconds measured asleep.
    queue.SleepUntil(tones.back().end + PitDuration::FromSeconds(1.2));
    const ProcessUse asleep;
    queue.SleepUntil(tones.back().end + PitDuration::FromSeconds(3.2));
    const double asleepPercent = asleep.CorePercent();
    const std::int64_t asleepWakeups = asleep.Wakeups();

    // A tone after the pause, then the end of the run.
    const ScheduledTone woken = queue.Queue(DivisorFor(660), PitDuration::Ticks(3));
    const PitInstant wokenHeard = queue.HeardAt(woken);
    const std::int64_t finishFromNs = RunClock::MonotonicNanoseconds();
    output->Finish(finishFromNs + 2'000'000'000);
    const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();
    const SoundFigures figures = output->Figures();
    std::printf("null device: %.2f %% of a core with tones, %.3f %% and %lld wake-ups in 2 s asleep; "
                "open %.2f ms; holds %d/%d ticks\n",
                tonesPercent, asleepPercent, static_cast<long long>(asleepWakeups), figures.openMs,
                figures.lastHoldTicks, figures.longestHoldTicks);

    EXPECT_EQ(captured.Take(), "");
    EXPECT_EQ(output->ClosingLine(), "");
    // Writing a 5 ms period costs microseconds: a few tenths of a percent of a core in all; 5 %
    // keeps a loaded machine's scheduling noise clear of the ~95 % of a writer that spins.
    // Asleep, only the bounded two-second wait wakes the writer, and this thread's own sleep.
    if (kCostsMeasurable) {
        EXPECT_LT(tonesPercent, 5.0);
        EXPECT_LT(asleepPercent, 0.1);
        EXPECT_LE(asleepWakeups, 10);
    }
    // Timing kept: whole-tick holds (the null device's "delay" is the buffer the clock lets it
    // have, 20 ms, so one tick), the woken tone placed and the end of the run on time.
    EXPECT_EQ(heard - tones.front().start, PitDuration::Ticks(1));
    EXPECT_EQ((wokenHeard - woken.start).count % kPitPerTick, 0);
    EXPECT_LE(wokenHeard - woken.start, PitDuration::Ticks(2));
    const std::int64_t heardEndNs = queue.MonotonicAt(woken.end + (wokenHeard - woken.start));
    EXPECT_GE(finishedNs, heardEndNs - 25'000'000);
    EXPECT_LT(finishedNs, heardEndNs + 100'000'000);
    EXPECT_GE(figures.pauses, 1);
    EXPECT_EQ(figures.underflows, 0);
}

// Between tones the writer sleeps on its own wake-up descriptor, on a device that never makes it
// wait too (through a server this is every client's case, in clients_test.cpp): almost nothing
// runs (the product's goal: 0.1 % of a core and 50 wake-ups in 10 s), and a tone wakes it.
TEST(AlsaOnNullDevice, CpuAndWakeupsWhilePausedThenATone) {
    if (Environment("ZELVORIA_TEST_ALSA_NULL").empty()) GTEST_SKIP() << "run with alsa_null.conf";
    StderrCapture captured;
    const RunClock clock;
    auto output = OpenOrFail(clock);
    ASSERT_NE(output, nullptr);
    ProgramQueue queue(clock, *output);
    const ScheduledTone first = queue.Queue(DivisorFor(1000), PitDuration::Ticks(1));
    queue.HeardAt(first);
    queue.SleepUntil(first.end + PitDuration::FromSeconds(1.5));

    const ProcessUse paused;
    queue.SleepUntil(first.end + PitDuration::FromSeconds(4.5));
    const double percent = paused.CorePercent();
    const std::int64_t wakeups = paused.Wakeups();

    const ScheduledTone woken = queue.Queue(DivisorFor(1000), PitDuration::Ticks(1));
    const std::int64_t askedNs = RunClock::MonotonicNanoseconds();
    const PitInstant heard = queue.HeardAt(woken);
    const double decidedMs = static_cast<double>(RunClock::MonotonicNanoseconds() - askedNs) / 1e6;
    output->Finish(RunClock::MonotonicNanoseconds() + 2'000'000'000);
    std::printf("null device: paused 3 s: %.4f %% of a core, %lld wake-ups; the woken tone decided in %.2f ms, "
                "hold %lld ticks\n",
                percent, static_cast<long long>(wakeups), decidedMs,
                static_cast<long long>((heard - woken.start).count / kPitPerTick));

    EXPECT_EQ(captured.Take(), "");
    EXPECT_GE(output->Figures().pauses, 1);
    // 3 s at the goal's rate would be 15 wake-ups; the writer's bounded wait makes 1 or 2, and
    // this thread's sleep 1.
    if (kCostsMeasurable) {
        EXPECT_LE(wakeups, 15);
        EXPECT_LT(percent, 0.1);
    }
    EXPECT_LT(decidedMs, 100.0);
    EXPECT_EQ((heard - woken.start).count % kPitPerTick, 0);
}

}  // namespace
}  // namespace zelvoria
