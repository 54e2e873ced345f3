// The PipeWire client through a private PipeWire on a null sink (with_private_pipewire.sh), its
// monitor recorded by a capture stream whose frames are placed on the graph's own clock. The
// recorder and the output read the same graph clock, so what is compared is the placement itself,
// with no scheduling in between: an onset a frame or two (21 us each) off is the mapping's
// rounding and one-frame corrections; a cycle (21 ms on the test's graph, 5.3 ms on a desktop's)
// off would be a wrong reading of pw_time.

#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "console/audio/background_opened_output.hpp"
#include "console/audio/pipewire_output.hpp"
#include "console/audio/silent_output.hpp"
#include "console/console.hpp"
#include "console/platform.hpp"
#include "console/tick_clock.hpp"
#include "pipewire_monitor_recorder.hpp"
#include "bounded_output.hpp"
#include "queued_tone_player.hpp"
#include "real_time_platform.hpp"
#include "stderr_capture.hpp"
#include "tone_analysis.hpp"

namespace zelvoria {
namespace {

using audio_analysis::FindStretches;

constexpr int kRate = PipeWireMonitorRecorder::kRate;
// Onset at the sink against HeardAt. Both come from the graph's clock, so no scheduling enters:
// what is left is the frame grid (21 us) and the mapping's one-frame nudges; half a millisecond
// keeps that on any machine and still fails a misread delay (a cycle is 5.3 ms or more).
constexpr double kOnsetMarginMs = 0.5;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr std::int64_t kSanitizerSlowdown = 10;
#else
constexpr std::int64_t kSanitizerSlowdown = 1;
#endif

// The program's factory path: opened in the background, PipeWire or nothing.
std::unique_ptr<SoundOutput> OpenInBackground(const RunClock& clock, std::shared_ptr<const WakeSignal> = nullptr) {
    return std::make_unique<BackgroundOpenedOutput>(
        clock, [&clock](std::shared_ptr<const WakeSignal> decided) -> std::unique_ptr<SoundOutput> {
        std::string reason;
        if (auto output = PipeWireOutput::Open(clock, std::move(decided), reason)) return output;
        return std::make_unique<SilentOutput>(clock, reason);
    });
}

pid_t Daemon() {
    const char* pid = std::getenv("ZELVORIA_TEST_PIPEWIRE_PID");
    return pid == nullptr ? 0 : static_cast<pid_t>(std::atoll(pid));
}

double OnsetAgainstHeardMs(const PipeWireMonitorRecorder& recorder, std::size_t frame, std::int64_t zeroNs,
                           PitInstant heard) {
    return (recorder.FrameNs(frame) - static_cast<double>(zeroNs + (heard - PitInstant{}).Nanoseconds())) / 1e6;
}

TEST(PipeWirePath, TonesWholeInPitchEachHeardExactlyAtHeardAtAlsoFirstAndAfterAPause) {
    const std::string sink = TestSink();
    if (sink.empty()) GTEST_SKIP() << "run through with_private_pipewire.sh";

    PipeWireMonitorRecorder recorder(sink);
    ASSERT_TRUE(recorder.WaitForFrames(kRate / 5)) << "the monitor records nothing";

    StderrCapture captured;
    QueuedTonePlayer player(OpenInBackground);
    const std::int64_t zeroNs = player.ZeroNs();
    std::vector<PlayedStretch> stretches;

    // The first tone at once, while the device is still opening; then the results table's beep
    // and a few steps of the hearing sweep.
    stretches.push_back(player.PlayAlone(DivisorFor(880), PitDuration::Ticks(3)));
    player.SleepUntil(stretches.back().tones.back().end + PitDuration::FromSeconds(0.3));
    stretches.push_back(player.PlayAlone(1492, PitDuration::ToneGrains(144)));
    player.SleepUntil(stretches.back().tones.back().end + PitDuration::FromSeconds(0.4));
    stretches.push_back(player.PlaySweepSteps());
    // Reflex stimuli at uneven moments, each queued while nothing sounds; two after silences long
    // enough for the stream to have been made inactive.
    player.PlayStimuli(stretches, {0.4, 0.37, 2.3, 0.52, 0.45, 1.9, 0.61});
    player.Output().Finish(RunClock::MonotonicNanoseconds() + 5'000'000'000);
    const std::string chatter = captured.Take();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<float> recording = recorder.Stop();
    const SoundFigures figures = player.Output().Figures();

    EXPECT_EQ(chatter, "");
    EXPECT_EQ(player.Output().ClosingLine(), "");
    ASSERT_EQ(figures.client, "pipewire");
    ExpectCleanRun(figures, kRate);
    EXPECT_GE(figures.pauses, 2);

    const auto found = FindStretches(recording);
    std::string foundText;
    for (const auto& stretch : found) {
        foundText += " " + std::to_string(stretch.begin) + "+" + std::to_string(stretch.Length());
    }
    ASSERT_EQ(found.size(), stretches.size()) << "stretches recorded:" << foundText;
    std::vector<double> errorsMs;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "stretch " << i);
        const PlayedStretch& played = stretches[i];
        const PitDuration hold = played.heard - played.tones.front().start;
        EXPECT_EQ(hold.count % kPitPerTick, 0);
        EXPECT_GE(hold, PitDuration::Ticks(1));
        const double errorMs = OnsetAgainstHeardMs(recorder, found[i].begin, zeroNs, played.heard);
        EXPECT_NEAR(errorMs, 0.0, kOnsetMarginMs) << "hold " << hold.count / kPitPerTick << " ticks";
        errorsMs.push_back(errorMs);
        ExpectWholeInPitch(recording, found[i], played, kRate);
    }
    std::printf("onsets against HeardAt (ms):");
    for (double e : errorsMs) std::printf(" %.4f", e);
    std::printf("\n");
    std::sort(errorsMs.begin(), errorsMs.end());
    std::printf("onset against HeardAt: median %.3f ms, %.3f to %.3f ms; device delay %.2f ms; open %.1f ms; "
                "longest hold %d ticks; %lld pauses, %lld nudges, worst callback %.3f ms\n",
                errorsMs[errorsMs.size() / 2], errorsMs.front(), errorsMs.back(), figures.deviceDelayMs,
                figures.openMs, figures.longestHoldTicks, static_cast<long long>(figures.pauses),
                static_cast<long long>(figures.nudges), figures.worstCallbackMs);
}

}  // namespace
}  // namespace zelvoria

namespace zelvoria {
namespace {

std::vector<std::string> ThreadIds() {
    std::vector<std::string> ids;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return ids;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] != '.') ids.emplace_back(task->d_name);
    }
    closedir(tasks);
    return ids;
}

// What the kernel has accounted so far to the threads of this process not in `excluded` (the
// test's own, and a sanitizer's).
struct ThreadTotals {
    std::int64_t runNs = 0;
    std::int64_t wakeUps = 0;  // times a thread was put on a CPU
    int threads = 0;
};

ThreadTotals ReadThreadTotals(const std::vector<std::string>& excluded) {
    ThreadTotals totals;
    for (const std::string& id : ThreadIds()) {
        if (std::find(excluded.begin(), excluded.end(), id) != excluded.end()) continue;
        std::ifstream stat("/proc/self/task/" + id + "/schedstat");
        std::int64_t run = 0, waited = 0, slices = 0;
        if (stat >> run >> waited >> slices) {
            totals.runNs += run;
            totals.wakeUps += slices;
            ++totals.threads;
        }
    }
    return totals;
}

// The client alone, behind the bound every output of the program has.
std::unique_ptr<SoundOutput> OpenDirectly(const RunClock& clock, std::shared_ptr<const WakeSignal> decided) {
    std::string reason;
    (void)decided;
    return Bounded(clock, [&](auto signal) { return PipeWireOutput::Open(clock, std::move(signal), reason); });
}

TEST(PipeWirePath, BetweenTonesTheStreamIsPausedAndTheProcessSleeps) {
    if (TestSink().empty()) GTEST_SKIP() << "run through with_private_pipewire.sh";
    StderrCapture captured;
    // The sound output's threads are measured: the program's own wait at the menu is measured
    // with the program.
    // ThreadSanitizer starts a thread of its own (waking ten times a second) at the first thread
    // created; one made and ended here makes it start before the count of threads not measured.
    std::thread([] {}).join();
    const std::vector<std::string> notOurs = ThreadIds();
    QueuedTonePlayer player(OpenDirectly);
    ASSERT_TRUE(player.HasOutput());
    const PlayedStretch first = player.PlayAlone(DivisorFor(1000), PitDuration::Ticks(1));
    // A second of quiet, then the next check of it (every quarter second), and a margin.
    player.SleepUntil(first.tones.back().end + PitDuration::FromSeconds(1.0 + 0.25 + 0.25));

    const char* seconds = std::getenv("ZELVORIA_IDLE_SECONDS");
    const double window = seconds == nullptr ? 3.0 : std::atof(seconds);
    const ThreadTotals before = ReadThreadTotals(notOurs);
    std::this_thread::sleep_for(std::chrono::duration<double>(window));
    const ThreadTotals after = ReadThreadTotals(notOurs);
    ASSERT_GE(after.threads, 2) << "the output's loop and stream threads";
    const double wakeUpsPer10s = static_cast<double>(after.wakeUps - before.wakeUps) * 10.0 / window;
    const double cpuPercent = static_cast<double>(after.runNs - before.runNs) / (window * 1e9) * 100.0;
    std::printf("paused: %.0f wake-ups in 10 s, %.4f %% of a core (over %.1f s)\n", wakeUpsPer10s, cpuPercent, window);
    // The product's bounds (50 wake-ups in 10 s, 0.1 % of a core); a running stream would wake
    // once a cycle, 47 to 190 times a second.
    EXPECT_LE(wakeUpsPer10s, 50.0);
    EXPECT_LE(cpuPercent, 0.1);

    // The next tone wakes the stream and is heard.
    const PlayedStretch next = player.PlayAlone(DivisorFor(1000), PitDuration::Ticks(1));
    EXPECT_GE(next.heard, next.tones.front().start + PitDuration::Ticks(1));
    player.Output().Finish(RunClock::MonotonicNanoseconds() + 2'000'000'000);
    EXPECT_EQ(player.Output().ClosingLine(), "");
    const SoundFigures figures = player.Output().Figures();
    EXPECT_GE(figures.pauses, 1);
    EXPECT_EQ(figures.stretches, 2);
    EXPECT_EQ(captured.Take(), "");
}

// The daemon killed or stopped while tones play, or stopped while the stream is paused: the
// program's exit never waits for it, the timing goes on, and a tone not heard is reported.
TEST(PipeWirePath, DaemonKilledOrStoppedNeverHoldsTheRunAndIsReportedOnlyWhenTonesWereLost) {
    const pid_t daemon = Daemon();
    if (daemon == 0) GTEST_SKIP() << "run through with_private_pipewire.sh";
    const struct Case {
        const char* name;
        int signal;
        bool whilePlaying;
        bool toneAfter;  // a tone asked for once the daemon is gone or stopped
    } cases[] = {{"killed while playing", SIGKILL, true, false},
                 {"stopped while playing", SIGSTOP, true, false},
                 {"stopped while paused", SIGSTOP, false, false},
                 {"stopped while paused, then a tone", SIGSTOP, false, true}};
    // Each case needs a daemon of its own: CTest runs this test once per case.
    const char* only = std::getenv("ZELVORIA_DAEMON_CASE");
    if (only == nullptr) GTEST_SKIP() << "ZELVORIA_DAEMON_CASE names the case to run";
    int ran = 0;
    for (const Case& c : cases) {
        if (std::string(only) != c.name) continue;
        ++ran;
        SCOPED_TRACE(c.name);
        StderrCapture captured;
        QueuedTonePlayer player(OpenDirectly);
        ASSERT_TRUE(player.HasOutput());
        const PlayedStretch first = player.PlayAlone(DivisorFor(440), PitDuration::Ticks(2));
        ScheduledTone last = first.tones.back();
        if (c.whilePlaying) {
            for (int hz = 100; hz <= 2000; hz += 100) {
                last = player.Queue(DivisorFor(hz), PitDuration::Ticks(2));
                if (hz == 600) kill(daemon, c.signal);
            }
        } else {
            player.SleepUntil(first.tones.back().end + PitDuration::FromSeconds(1.6));
            kill(daemon, c.signal);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (c.toneAfter) {
            // Its hearing is decided within the bound counted from its start, though the stream
            // cannot wake: it is given up, heard (in silence) at its start.
            const std::int64_t askedNs = RunClock::MonotonicNanoseconds();
            last = player.Queue(DivisorFor(880), PitDuration::Ticks(2));
            EXPECT_EQ(player.HeardAt(last), last.start);
            EXPECT_LE(RunClock::MonotonicNanoseconds() - askedNs, kHearingDecisionBound.Nanoseconds() + 100'000'000);
        }
        // HeardAt never blocks, and the run's timeline still ends where it would.
        const std::int64_t lastEndNs = player.Clock().MonotonicAt(last.end);
        const std::int64_t deadlineNs = RunClock::MonotonicNanoseconds() + 500'000'000;
        player.Output().Finish(deadlineNs);
        const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();
        const std::string line = player.Output().ClosingLine();
        std::unique_ptr<SoundOutput> output = player.Release();
        output.reset();
        const std::int64_t destroyedNs = RunClock::MonotonicNanoseconds();
        if (c.signal == SIGSTOP) kill(daemon, SIGCONT);

        // A scheduling hiccup of the test itself is allowed for; a wait on the daemon is not.
        EXPECT_LE(finishedNs, std::max(deadlineNs, lastEndNs) + 50'000'000);
        EXPECT_LE(destroyedNs - finishedNs, 50'000'000);
        const std::string expected = c.toneAfter      ? "no se pudieron reproducir los tonos: el servidor de sonido dejó de responder"
                                     : c.whilePlaying ? "no se pudieron reproducir los tonos: se perdió el dispositivo de sonido"
                                                      : "";
        EXPECT_EQ(line, expected);
        EXPECT_EQ(captured.Take(), "");
    }
    EXPECT_EQ(ran, 1) << "no case named " << only;
}

TEST(PipeWireOpen, WithNoDaemonFailsAtOnceWithAReason) {
    // A socket name nobody listens on: what a machine without PipeWire looks like to the client.
    setenv("PIPEWIRE_REMOTE", "zelvoria-nobody-listens", 1);
    StderrCapture captured;
    RunClock clock;
    std::string reason;
    const std::int64_t fromNs = RunClock::MonotonicNanoseconds();
    const auto output = PipeWireOutput::Open(clock, nullptr, reason);
    const std::int64_t tookNs = RunClock::MonotonicNanoseconds() - fromNs;
    unsetenv("PIPEWIRE_REMOTE");
    EXPECT_EQ(output, nullptr);
    EXPECT_FALSE(reason.empty());
    // The whole chain has 20 ms on a machine with a server; failing must be a fraction of that
    // (loading the library's client configuration is most of it). A sanitizer slows it tenfold.
    std::printf("no daemon: failed in %.2f ms: %s\n", static_cast<double>(tookNs) / 1e6, reason.c_str());
    EXPECT_LT(tookNs, 20'000'000 * kSanitizerSlowdown) << reason;
    EXPECT_EQ(captured.Take(), "");
}

}  // namespace
}  // namespace zelvoria

namespace zelvoria {
namespace {

// A tone trial as the reflex test runs it, answered R ticks after the tone is heard in the sink,
// reads floor(R) ticks: what a block trial answered R after its bytes reach the terminal reads,
// since the block appears at the start of a tick.
TEST(PipeWirePath, AToneTrialAnsweredRAfterItIsHeardReadsWhatABlockTrialReads) {
    const std::string sink = TestSink();
    if (sink.empty()) GTEST_SKIP() << "run through with_private_pipewire.sh";
    PipeWireMonitorRecorder recorder(sink);
    ASSERT_TRUE(recorder.WaitForFrames(kRate / 5)) << "the monitor records nothing";

    StderrCapture captured;
    const RunClock clock;
    RealTimePlatform platform(clock);
    const std::unique_ptr<SoundOutput> output = OpenInBackground(clock);
    Console console(platform, *output);
    const TickClock ticks(clock.SinceMidnightAtZero());
    constexpr double kTickNs = 1e9 * kPitPerTick / kPitHz;

    // Answers at least 1 ms from a tick edge; a pause long enough for the stream to sleep before
    // some of them.
    const struct { double answerTicks; double gapSeconds; } trials[] = {
        {1.3, 0.2}, {2.5, 0.6}, {3.75, 1.8}, {4.2, 0.4}, {6.6, 2.0}, {9.5, 0.5}, {1.97, 0.3}, {1.02, 0.3}};
    // This test's own thread stands for the screen and the listener: when it wakes late (a loaded
    // machine), the stimulus or the answer moves, for a block as for a tone, and the trial is run
    // again rather than judged.
    const PitDuration kOwnLateness = PitDuration::FromNanoseconds(300'000);
    // Where allowed, the stand-in listener gets a real-time priority so that it can answer on time.
    sched_param listenerPriority{};
    listenerPriority.sched_priority = 10;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &listenerPriority);
    for (const auto& trial : trials) {
        SCOPED_TRACE(testing::Message() << "answer after " << trial.answerTicks << " ticks");
        bool judged = false;
        for (int attempt = 0; attempt < 6 && !judged; ++attempt) {
            std::this_thread::sleep_for(std::chrono::duration<double>(trial.gapSeconds));
            // The stimulus just after a tick boundary, as the reflex test's pause ends.
            const PitInstant boundary = ticks.NthChangeAfter(clock.Now(), 1);
            KeyboardBuffer noKeys;
            platform.Wait(boundary, WaitFor::Deadline, noKeys);
            const std::size_t fromFrame = recorder.Frames();
            const PitInstant queuedFrom = clock.Now();
            console.Tone(Hertz(1000), ClockTicks(1));
            const PitInstant queuedBy = clock.Now();
            const float startReading = console.TimerSeconds();

            // The listener hears the tone in the sink and answers R later.
            std::optional<std::size_t> onsetFrame;
            for (int i = 0; i < 2000 && !onsetFrame; ++i) {
                onsetFrame = recorder.FirstSoundFrom(fromFrame);
                if (!onsetFrame) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_TRUE(onsetFrame) << "the tone never reached the sink";
            const double onsetNs = recorder.FrameNs(*onsetFrame);
            const auto answerNs = static_cast<std::int64_t>(onsetNs + trial.answerTicks * kTickNs);
            std::this_thread::sleep_for(std::chrono::nanoseconds(answerNs - RunClock::MonotonicNanoseconds()));
            const float answerReading = console.TimerSeconds();
            const std::int64_t answeredByNs = RunClock::MonotonicNanoseconds();
            console.FinishTones();

            // Tone returns once the output has said how the tone is heard (a cycle of the graph
            // at least, more for a stream that wakes), so only its start says whether this
            // thread was on time.
            if (queuedFrom - boundary > kOwnLateness ||
                answeredByNs - answerNs > RunClock::CeilNanoseconds(kOwnLateness)) {
                continue;
            }
            // The onset is whole ticks after the tone's start on the timeline (which is where the
            // call began, the queue being empty), within the placement's margin.
            const double afterBoundaryNs = std::fmod(onsetNs - static_cast<double>(clock.MonotonicAt(boundary)), kTickNs);
            const double marginNs = kOnsetMarginMs * 1e6;
            EXPECT_GE(afterBoundaryNs, static_cast<double>((queuedFrom - boundary).Nanoseconds()) - marginNs);
            EXPECT_LE(afterBoundaryNs, static_cast<double>((queuedFrom - boundary + kOwnLateness).Nanoseconds()) + marginNs);
            EXPECT_GE(queuedBy, queuedFrom);
            // Read as a block trial answered R after it appeared: floor(R) ticks. Answers just
            // after and just before an edge (1.02, 1.97) catch an onset a millisecond early or late.
            const double readTicks = static_cast<double>(answerReading - startReading) * kPitHz / kPitPerTick;
            EXPECT_EQ(std::llround(readTicks), static_cast<long long>(std::floor(trial.answerTicks)));
            judged = true;
        }
        EXPECT_TRUE(judged) << "this test's thread woke late at every attempt";
    }
    sched_param ordinary{};
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &ordinary);
    output->Finish(RunClock::MonotonicNanoseconds() + 2'000'000'000);
    EXPECT_EQ(output->ClosingLine(), "");
    EXPECT_EQ(output->Figures().client, "pipewire");
    EXPECT_EQ(captured.Take(), "");
}

}  // namespace
}  // namespace zelvoria
