// The PipeWire client through a private PipeWire on a null sink (with_private_pipewire.sh), its
// monitor recorded by a capture stream whose frames are placed on the graph's own clock. The
// recorder and the output read the same graph clock, so what is compared is the placement itself,
// with no scheduling in between: an onset a frame or two (21 us each) off is the mapping's
// rounding and one-frame corrections; a cycle (21 ms on the test's graph, 5.3 ms on a desktop's)
// off would be a wrong reading of pw_time.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "console/audio/background_opened_output.hpp"
#include "console/audio/pipewire_output.hpp"
#include "console/audio/silent_output.hpp"
#include "pipewire_monitor_recorder.hpp"
#include "bounded_output.hpp"
#include "busy_cores.hpp"
#include "busy_dropouts.hpp"
#include "queued_tone_player.hpp"
#include "sound_clients.hpp"
#include "stderr_capture.hpp"
#include "tone_analysis.hpp"

namespace zelvoria {
namespace {

using namespace std::chrono_literals;

using audio_analysis::FindStretches;

constexpr int kRate = PipeWireMonitorRecorder::kRate;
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
        EXPECT_NEAR(errorMs, 0.0, kPipeWirePlacementMarginMs) << "hold " << hold.count / kPitPerTick << " ticks";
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

// The client alone, behind the bound every output of the program has.
std::unique_ptr<SoundOutput> OpenDirectly(const RunClock& clock, std::shared_ptr<const WakeSignal> decided) {
    std::string reason;
    (void)decided;
    return Bounded(clock, [&](auto signal) { return PipeWireOutput::Open(clock, std::move(signal), reason); });
}

// A settings key of the private daemon's graph set through pw-metadata ("0" takes it back).
void SetGraphSetting(const char* key, int value) {
    const std::string command = std::string("pw-metadata -n settings 0 ") + key + " " + std::to_string(value) +
                                " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// A setting of the graph changed three times while the hearing sweep plays, each case named by
// ZELVORIA_GRAPH_CHANGE: the quantum from 256 frames (the script's ZELVORIA_TEST_PIPEWIRE_QUANTUM)
// to 2048, to 128 four seconds later, back to the default; the rate from the sink's 48 kHz to 96
// kHz, to 44.1 kHz four seconds later, back to 48 kHz (the stream keeps its own rate and the graph
// resamples it anew at each change). Every step must be recorded whole and in pitch, back to back:
// a change must neither drop frames inside a tone nor leave a silence after it, and a stimulus
// half a second after the sweep is heard when the output said. A quantum change leaves one
// stretch, whole to 3 frames. A rate change suspends the graph and resumes it: its first cycle may
// play before the stream's first buffer (a silence of at most that cycle, 1024 frames on the
// test's graph, 21.3 ms; nothing the client can fill), and the resampler the graph makes or drops
// moves the sound by its delay (32 frames, 0.7 ms; the recorder's own resampler likewise): one
// stretch once such silences are left out, whole to 2 ms. The changes come 1.6 s or more apart, so a slow pw-metadata on a loaded machine
// moves a change but cannot merge two.
TEST(PipeWirePath, GraphChangesMidSweepLeaveEveryToneWholeAndInPlace) {
    struct Change {
        double atSeconds;
        int value;
    };
    const struct Case {
        const char* name;
        const char* key;
        Change changes[3];
        std::size_t silenceFrames;  // the longest silence inside the sweep, one at most per change
        double wholeToFrames;
    } cases[] = {{"quantum", "clock.force-quantum", {{1.6, 2048}, {5.6, 128}, {9.6, 0}}, 0, 3.0},
                 {"rate", "clock.force-rate", {{1.6, 96000}, {5.6, 44100}, {9.6, 48000}}, 1100, kRate / 500.0}};
    const std::string sink = TestSink();
    const char* only = std::getenv("ZELVORIA_GRAPH_CHANGE");
    if (sink.empty() || only == nullptr) {
        GTEST_SKIP() << "run through with_private_pipewire.sh with ZELVORIA_GRAPH_CHANGE";
    }
    const auto chosen = std::find_if(std::begin(cases), std::end(cases),
                                     [&](const Case& c) { return std::string(only) == c.name; });
    ASSERT_NE(chosen, std::end(cases)) << "no case named " << only;
    const Case& c = *chosen;

    PipeWireMonitorRecorder recorder(sink);
    ASSERT_TRUE(recorder.WaitForFrames(kRate / 5)) << "the monitor records nothing";
    QueuedTonePlayer player(OpenDirectly);
    ASSERT_TRUE(player.HasOutput());

    std::size_t nextChange = 0;
    const PlayedStretch sweep = player.PlaySweep(100, 11500, [&](PitDuration elapsed) {
        if (nextChange < std::size(c.changes) && elapsed >= PitDuration::FromSeconds(c.changes[nextChange].atSeconds)) {
            SetGraphSetting(c.key, c.changes[nextChange].value);
            ++nextChange;
        }
    });
    EXPECT_EQ(nextChange, std::size(c.changes));
    // A stimulus half a second after the sweep, the stream still running: back in place.
    std::vector<PlayedStretch> stretches{sweep};
    player.PlayStimuli(stretches, {0.5});
    const auto [figures, closing, recording] = player.FinishAndRecord(recorder, 3000ms, 200ms);

    EXPECT_EQ(closing, "");
    EXPECT_EQ(figures.lateTones, 0);
    EXPECT_EQ(figures.reanchors, 0);
    EXPECT_EQ(figures.pauses, 0) << "the stimulus must find the stream running";
    const auto found = FindStretches(recording);
    std::string foundText;
    for (const auto& stretch : found) {
        foundText += " " + std::to_string(stretch.begin) + "+" + std::to_string(stretch.Length());
    }
    const JoinedRecording joined = JoinAcrossGaps(recording, c.silenceFrames);
    ASSERT_EQ(joined.stretches.size(), stretches.size()) << "stretches recorded:" << foundText;
    EXPECT_LE(joined.gaps.size(), std::size(c.changes)) << "stretches recorded:" << foundText;
    std::int64_t expectedFrames = 0;
    for (const ScheduledTone& tone : sweep.tones) expectedFrames += FramesOf(tone, kRate);
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "stretch " << i);
        ExpectWholeInPitch(joined.samples, joined.stretches[i], stretches[i], kRate, c.wholeToFrames);
    }
    // The sweep and the stimulus each begin where the output said, whatever happened in between.
    const double sweepOnsetMs = OnsetAgainstHeardMs(recorder, found.front().begin, player.ZeroNs(), sweep.heard);
    const double stimulusOnsetMs =
        OnsetAgainstHeardMs(recorder, found.back().begin, player.ZeroNs(), stretches.back().heard);
    EXPECT_NEAR(sweepOnsetMs, 0.0, kPipeWirePlacementMarginMs);
    EXPECT_NEAR(stimulusOnsetMs, 0.0, kPipeWirePlacementMarginMs);
    std::string silences;
    for (const std::size_t gap : joined.gaps) silences += " " + std::to_string(gap);
    std::printf("%s changes: sweep %lld frames of %lld, silences inside it (frames):%s; stimulus %.3f ms from its "
                "moment; %lld lost buffers played again, %lld graph changes followed, %lld nudges, %lld underflows, "
                "hold %d ticks\n",
                c.name, static_cast<long long>(joined.stretches[0].Length()), static_cast<long long>(expectedFrames),
                silences.c_str(), stimulusOnsetMs, static_cast<long long>(figures.replays),
                static_cast<long long>(figures.pathChanges), static_cast<long long>(figures.nudges),
                static_cast<long long>(figures.underflows), figures.longestHoldTicks);
}

// The stream runs at the graph's rate (the script's ZELVORIA_TEST_PIPEWIRE_RATE), so every step
// below half of it sounds, whole and at its pitch in the monitor recorded at that rate, and every
// step above it is silent: at 96 kHz the sweep's top steps sound, at 48 kHz the top two are silent,
// at 44.1 kHz all from 21700 Hz (22096 Hz played) up.
TEST(PipeWirePath, AtTheGraphsRateTheStepsBelowHalfOfItSoundAndNoneAbove) {
    const std::string sink = TestSink();
    const char* graphRate = std::getenv("ZELVORIA_TEST_PIPEWIRE_RATE");
    if (sink.empty() || graphRate == nullptr) {
        GTEST_SKIP() << "run through with_private_pipewire.sh with ZELVORIA_TEST_PIPEWIRE_RATE";
    }
    const int rate = std::atoi(graphRate);
    PipeWireMonitorRecorder recorder(sink, rate);
    ASSERT_TRUE(recorder.WaitForFrames(static_cast<std::size_t>(rate) / 5)) << "the monitor records nothing";
    QueuedTonePlayer player(OpenDirectly);
    ASSERT_TRUE(player.HasOutput());
    // Rising, so the steps that sound come first and make one stretch.
    PlayedStretch sounding;
    int silent = 0;
    for (const int hz : {1000, 21600, 21700, 23900, 24000}) {
        const ScheduledTone tone = player.Queue(DivisorFor(hz), PitDuration::Ticks(4));
        if (tone.PitchHz() < rate / 2.0) {
            sounding.tones.push_back(tone);
            if (sounding.tones.size() == 1) sounding.heard = player.HeardAt(tone);
        } else {
            ++silent;
        }
    }
    const auto [figures, closing, recording] = player.FinishAndRecord(recorder, 3000ms, 200ms);

    EXPECT_EQ(closing, "");
    ExpectCleanRun(figures, rate);
    const auto found = FindStretches(recording);
    ASSERT_EQ(found.size(), 1u) << "one stretch of the steps that sound";
    ExpectWholeInPitch(recording, found[0], sounding, rate);
    std::printf("at %d Hz: %zu steps sound, %d silent\n", rate, sounding.tones.size(), silent);
}

// A busy machine: every core but three spinning, 15 s of the hearing sweep at the sink and pw-cat
// with a 100 ms buffer at the sink beside it, one driver running both, recorded at once. The
// graph's own cycle is what a load starves first (the recorders keep it at 256 frames, whatever the
// players ask), and a cycle a player's node does not make in time is a quantum of silence,
// whichever player it is: the program's callback takes under 0.1 ms and is called every cycle, so
// its dropouts are such cycles, as pw-cat's are. The server's own player over the same cycles is
// the measure, and the program must not drop out more often than it does. Both are few and come
// by chance: over 18 runs measured one after the other (each player in its own 15 s), 6 for the
// program and 29 for pw-cat in all, 0 in most runs, the program's in 3 runs, and the program over
// pw-cat once; in a burst of load both had about ten in the same seconds. So "more often" is
// judged as chance allows: the program fails when, were both equally exposed, it would have as
// many of the two players' dropouts one run in a thousand or less (10 against none, 30 against
// 3). A program that missed its cycles or underfilled its buffers drops out hundreds of times.
TEST(PipeWirePath, OnABusyMachineNoMoreDropoutsThanTheServersOwnPlayerWithA100msBuffer) {
    const std::string sink = TestSink();
    const char* beside = std::getenv("ZELVORIA_TEST_SINK_BESIDE");
    if (sink.empty() || beside == nullptr || std::getenv("ZELVORIA_TEST_BUSY") == nullptr) {
        GTEST_SKIP() << "run through with_private_pipewire.sh with ZELVORIA_TEST_BUSY";
    }
    const BusyCores busy(3);  // all the cores but three
    const SideBySide run = SweepBesidePwCat(sink, beside, 15.0, "100ms");
    ASSERT_EQ(run.program.failure, "");
    ASSERT_EQ(run.server.failure, "");
    auto at = [](const DropoutRun& r) {
        std::string text = r.atSeconds.empty() ? "" : ", at";
        for (double s : r.atSeconds) text += " " + std::to_string(s).substr(0, 6);
        return r.atSeconds.empty() ? text : text + " s";
    };
    std::printf("busy machine (%u cores spinning), the same 15 s: the program %zu dropouts in %.1f s of sweep%s, "
                "pw-cat (100 ms) %zu in %.1f s%s\n",
                busy.Count(), run.program.dropouts, run.program.soundSeconds, at(run.program).c_str(),
                run.server.dropouts, run.server.soundSeconds, at(run.server).c_str());
    EXPECT_GE(run.program.soundSeconds, 14.5);
    EXPECT_GE(run.server.soundSeconds, 14.5);
    const double chance = ChanceOfAtLeastAsMany(run.program.dropouts, run.server.dropouts);
    std::printf("chance of as many, equally exposed: %.4f\n", chance);
    EXPECT_GT(chance, 0.001) << "the program drops out more often than the server's own player";
}

// The daemon killed or stopped while tones play, or stopped while the stream is paused: the
// program's exit never waits for it, the timing goes on, and a tone not heard is reported.
TEST(PipeWirePath, DaemonKilledOrStoppedNeverHoldsTheRunAndIsReportedOnlyWhenTonesWereLost) {
    const pid_t daemon = Daemon();
    if (daemon == 0) GTEST_SKIP() << "run through with_private_pipewire.sh";
    // A tone after a stop while paused is every client's case, in clients_test.cpp.
    const struct Case {
        const char* name;
        int signal;
        bool whilePlaying;
    } cases[] = {{"killed while playing", SIGKILL, true},
                 {"stopped while playing", SIGSTOP, true},
                 {"stopped while paused", SIGSTOP, false}};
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
        const std::string expected =
            c.whilePlaying ? "no se pudieron reproducir los tonos: se perdió el dispositivo de sonido" : "";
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
