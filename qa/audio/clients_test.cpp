// Every sound client through a private server, one suite over the table of clients
// (sound_clients.hpp): PipeWire, PulseAudio, and ALSA through the pulse plugin. For each: a tone
// trial read through the console reads as a block trial, the process sleeps while the stream is
// paused, and a server stopped while the stream is paused leaves the run silent with its readings
// whole. CTest runs each case of a client under a private server of its own (run_each_case.sh).

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bounded_output.hpp"
#include "console_trials.hpp"
#include "measure/proc_stats.hpp"
#include "program_queue.hpp"
#include "sound_clients.hpp"
#include "stderr_capture.hpp"
#include "stopped_server.hpp"
#include "tone_analysis.hpp"

namespace zelvoria {
namespace {

// Quiet long enough for every client to have paused its stream: kQuietBeforePause, then the
// check that notices it (PipeWire's comes every quarter second), and a margin.
constexpr PitDuration kUntilPaused = PitDuration::FromSeconds(1.8);
// A reading waits only for a tone not yet heard, and every tone here is heard (or given up)
// before it is read: 20 ms is far above a loaded host's scheduling of this thread and far below
// the second an undecided tone could hold a reading.
constexpr double kPromptCallMs = 20.0;

class SoundClientPath : public testing::TestWithParam<SoundClient> {
protected:
    void SetUp() override {
        const std::string missing = MissingForRun(GetParam());
        if (!missing.empty()) GTEST_SKIP() << missing;
    }

    // The client behind the bound every output of the program has.
    std::unique_ptr<SoundOutput> Open(const RunClock& clock) {
        std::string whyNot;
        auto output = Bounded(clock, [&](auto decided) { return GetParam().open(clock, std::move(decided), whyNot); });
        EXPECT_NE(output, nullptr) << whyNot;
        return output;
    }
};

// A tone trial answered R ticks after the tone is heard in the sink reads floor(R) ticks, as a
// block trial answered R after the block appears does; some after a quiet that pauses the stream,
// so that the tone has to wake it. The onset must also be where the output said the tone is heard,
// within the client's placement margin. The answers just past one tick and just short of two are
// that margin and a millisecond from the edge (this thread's own lateness, twice 0.3 ms at most,
// and 0.4 ms to spare): an onset further off than the margin from where the console counts reads
// a tick off.
TEST_P(SoundClientPath, AToneTrialReadsAsABlockTrial) {
    const SoundClient& client = GetParam();
    const std::unique_ptr<SinkMonitor> monitor = client.record(TestSinkName());
    ASSERT_NE(monitor, nullptr) << "the monitor cannot be recorded";
    // 0.7 s at the monitors' 48 kHz: PulseAudio's recorder places its frames on reports that come
    // after the first half second.
    constexpr std::size_t kPlacedFromFrames = 48000 * 7 / 10;
    ASSERT_TRUE(monitor->WaitForFrames(kPlacedFromFrames)) << "the monitor records nothing";

    StderrCapture captured;
    const RunClock clock;
    std::unique_ptr<SoundOutput> output = Open(clock);
    ASSERT_NE(output, nullptr);
    const double edge = (client.placementMarginMs + 1.0) * 1e6 / ConsoleTrials::kTickNs;
    const TrialPlan plans[] = {{1.3, 0.3},        {2.5, 0.5},        {3.75, 2.0},       {1.0 + edge, 0.4},
                               {2.0 - edge, 0.35}, {1.0 + edge, 2.1}, {2.0 - edge, 1.9}, {5.6, 0.6}};
    std::vector<TrialReading> readings;
    std::size_t tonesPlayed = 0;
    {
        ConsoleTrials trials(clock, *output);
        for (const TrialPlan& plan : plans) {
            SCOPED_TRACE(testing::Message() << "answer " << plan.answerTicks << " ticks after the tone is heard, "
                                            << plan.quietSeconds << " s after the last");
            const TrialReading reading = trials.ToneTrial(plan, *monitor);
            ASSERT_TRUE(reading.perceived) << "the tone never reached the sink";
            ASSERT_TRUE(reading.hearing) << "Tone returned before the output decided the hearing";
            const ToneHearing hearing = *reading.hearing;
            EXPECT_EQ(hearing.wake.count % kPitPerTick, 0);
            EXPECT_EQ(hearing.hold.count % kPitPerTick, 0);
            EXPECT_GE(hearing.hold, PitDuration::Ticks(1));
            EXPECT_TRUE(reading.judged) << "this test's thread woke late at every attempt";
            if (reading.judged) {
                EXPECT_EQ(reading.readTicks, static_cast<std::int64_t>(std::floor(plan.answerTicks)));
            }
            EXPECT_LT(reading.longestAnswerCallMs, kPromptCallMs);
            readings.push_back(reading);
        }
        tonesPlayed = trials.Noted().Tones().size();
    }
    output->Finish(RunClock::MonotonicNanoseconds() + 2'000'000'000);
    const SoundFigures figures = output->Figures();
    const std::string closing = output->ClosingLine();
    output.reset();
    EXPECT_EQ(captured.Take(), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<float> recording = monitor->Stop();

    // The onsets as the whole recording places them (the listener had only the part recorded by
    // then) against the hearing the output decided.
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const TrialReading& reading = readings[i];
        const double onsetMs = (monitor->FrameNs(reading.onsetFrame) - reading.heardNs) / 1e6;
        EXPECT_NEAR(onsetMs, 0.0, client.placementMarginMs) << "the onset against the hearing, trial " << i;
        std::printf("%s: answer %.4f ticks: read %lld, onset %+.3f ms from the hearing (%+.3f ms as heard then; "
                    "wake %lld, hold %lld ticks), %d attempt(s)\n",
                    client.name, plans[i].answerTicks, static_cast<long long>(reading.readTicks), onsetMs,
                    (reading.perceivedNs - reading.heardNs) / 1e6,
                    static_cast<long long>(reading.hearing->wake.count / kPitPerTick),
                    static_cast<long long>(reading.hearing->hold.count / kPitPerTick), reading.attempts);
    }
    EXPECT_EQ(closing, "");
    EXPECT_EQ(figures.client, client.figuresName);
    // The long quiets paused the stream, so those tones woke it.
    EXPECT_GE(figures.pauses, 3);
    // Every tone handed over was heard once, and nothing else.
    EXPECT_EQ(audio_analysis::FindStretches(recording).size(), tonesPlayed);
}

// Paused at a menu the whole process sleeps: the product's goal is at most 50 wake-ups and 0.1 %
// of a core in 10 s, so at most 15 wake-ups and 3 ms over the 3 s measured here (a running stream
// wakes 47 to 200 times a second). Nothing but the output and this test's sleeping thread runs in
// the process. The next tone wakes the stream and is heard.
TEST_P(SoundClientPath, AsleepWhileTheStreamIsPaused) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer's own thread wakes the process, and its instrumentation costs processor time";
#endif
    StderrCapture captured;
    const RunClock clock;
    std::unique_ptr<SoundOutput> output = Open(clock);
    ASSERT_NE(output, nullptr);
    ProgramQueue queue(clock, *output);
    const std::int32_t divisor = PitchDivisor(Hertz(1000));
    const ScheduledTone first = queue.Queue(divisor, PitDuration::Ticks(1));
    queue.HeardAt(first);
    queue.SleepUntil(first.end + kUntilPaused);

    constexpr double kWindowSeconds = 3.0;
    const bench::ProcessAccount from = bench::ReadAccount(getpid());
    queue.SleepUntil(first.end + kUntilPaused + PitDuration::FromSeconds(kWindowSeconds));
    const bench::ProcessAccount to = bench::ReadAccount(getpid());
    const std::int64_t wakeUps = to.allWakeups - from.allWakeups;
    const double cpuMs = (to.runSeconds - from.runSeconds) * 1e3;

    const std::int64_t askedNs = RunClock::MonotonicNanoseconds();
    const ScheduledTone woken = queue.Queue(divisor, PitDuration::Ticks(1));
    const PitDuration hold = queue.HeardAt(woken) - woken.start;
    const double decidedMs = static_cast<double>(RunClock::MonotonicNanoseconds() - askedNs) / 1e6;
    output->Finish(RunClock::MonotonicNanoseconds() + 2'000'000'000);
    const SoundFigures figures = output->Figures();
    EXPECT_EQ(output->ClosingLine(), "");
    output.reset();
    EXPECT_EQ(captured.Take(), "");
    std::printf("%s: paused %.0f s: %lld wake-ups, %.3f ms of processor time (%.4f %% of a core); the next tone "
                "decided in %.1f ms, held %lld ticks\n",
                GetParam().name, kWindowSeconds, static_cast<long long>(wakeUps), cpuMs,
                cpuMs / (kWindowSeconds * 1e3) * 100.0, decidedMs, static_cast<long long>(hold.count / kPitPerTick));

    EXPECT_LE(wakeUps, 15);
    EXPECT_LE(cpuMs, 3.0);
    EXPECT_GE(hold, PitDuration::Ticks(1));
    EXPECT_EQ(figures.pauses, 1);
    EXPECT_EQ(figures.stretches, 2);
}

// The server stopped (it never answers again) while the stream is paused, then a tone: the stream
// cannot wake, and the tone's hearing is decided, as not heard, by the bound counted from its
// start. The console's wait for it ends on its timer at the bound; after that come this thread's
// wake-up (a few milliseconds on a loaded host, more under a sanitizer) and the give-up, which
// touches no server: 100 ms keeps both, where a wait on the stopped server lasts as long as it is
// stopped. The run then goes on silent with its timing: the next tone is decided at once, and the
// visual trials that follow, the server still stopped (as a hung server stays, so that any wait on
// it would show), read what a healthy run reads. The closing line names the server.
TEST_P(SoundClientPath, AServerStoppedWhilePausedLeavesTheRunSilentWithItsReadingsWhole) {
    constexpr std::int64_t kDecisionMarginNs = 100'000'000;
    StderrCapture captured;
    const RunClock clock;
    std::unique_ptr<SoundOutput> output = Open(clock);
    ASSERT_NE(output, nullptr);
    std::int64_t lastEndNs = 0;
    {
        ConsoleTrials trials(clock, *output);
        Console& console = trials.GetConsole();
        const NotingSink& noted = trials.Noted();
        console.Tone(Hertz(1000), ClockTicks(1));
        console.TimerSeconds();
        const std::optional<ToneHearing> heard = noted.DecidedFor(noted.Tones().back());
        ASSERT_TRUE(heard && heard->hold >= PitDuration::Ticks(1)) << "the first tone is not heard";
        std::this_thread::sleep_for(std::chrono::nanoseconds(kUntilPaused.Nanoseconds()));

        const StoppedServer stopped(ServerPid(GetParam()));
        console.Tone(Hertz(1000), ClockTicks(1));
        const std::int64_t returnedNs = RunClock::MonotonicNanoseconds();
        const ScheduledTone unheard = noted.Tones().back();
        const std::int64_t afterStartNs = returnedNs - clock.MonotonicAt(unheard.start);
        EXPECT_EQ(noted.DecidedFor(unheard), ToneHearing{}) << "the output's decision on a tone it cannot play";
        EXPECT_LE(afterStartNs, kHearingDecisionBound.Nanoseconds() + kDecisionMarginNs);
        // Not heard, so heard at its start, which is past: the reading waits for nothing.
        std::int64_t fromNs = RunClock::MonotonicNanoseconds();
        console.TimerSeconds();
        EXPECT_LT(static_cast<double>(RunClock::MonotonicNanoseconds() - fromNs) / 1e6, kPromptCallMs);

        fromNs = RunClock::MonotonicNanoseconds();
        console.Tone(Hertz(880), ClockTicks(2));
        const double silentToneMs = static_cast<double>(RunClock::MonotonicNanoseconds() - fromNs) / 1e6;
        const ScheduledTone silent = noted.Tones().back();
        EXPECT_EQ(noted.DecidedFor(silent), ToneHearing{});
        EXPECT_LT(silentToneMs, kPromptCallMs) << "a tone after the give-up waited";
        std::printf("%s: the tone after the stop decided %.1f ms after its start, the next in %.2f ms\n",
                    GetParam().name, static_cast<double>(afterStartNs) / 1e6, silentToneMs);

        // 0.3 s after the block, as a quick answer: 5.46 ticks, read as 5.
        const double quickAnswer = 0.3 * kTicksPerSecond;
        const TrialPlan plans[] = {{quickAnswer, 0.2}, {1.3, 0.3}, {2.5, 0.4}, {1.02, 0.3}, {1.97, 0.5}};
        for (const TrialPlan& plan : plans) {
            SCOPED_TRACE(testing::Message() << "a block answered after " << plan.answerTicks << " ticks");
            const TrialReading reading = trials.VisualTrial(plan);
            EXPECT_TRUE(reading.judged) << "this test's thread woke late at every attempt";
            if (reading.judged) {
                EXPECT_EQ(reading.readTicks, static_cast<std::int64_t>(std::floor(plan.answerTicks)));
            }
            EXPECT_LT(reading.longestAnswerCallMs, kPromptCallMs);
        }
        lastEndNs = clock.MonotonicAt(silent.end);

        const std::int64_t deadlineNs = RunClock::MonotonicNanoseconds() + 500'000'000;
        output->Finish(deadlineNs);
        const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();
        EXPECT_EQ(output->ClosingLine(), "no se pudieron reproducir los tonos: el servidor de sonido dejó de responder");
        output.reset();
        const std::int64_t destroyedNs = RunClock::MonotonicNanoseconds();
        // A scheduling hiccup of this thread is allowed for; a wait on the server is not.
        EXPECT_LE(finishedNs, std::max(deadlineNs, lastEndNs) + 50'000'000);
        EXPECT_LT(destroyedNs - finishedNs, 50'000'000);
    }
    EXPECT_EQ(captured.Take(), "");
}

INSTANTIATE_TEST_SUITE_P(Clients, SoundClientPath, testing::ValuesIn(kSoundClients),
                         [](const testing::TestParamInfo<SoundClient>& client) { return std::string(client.param.name); });

}  // namespace
}  // namespace zelvoria
