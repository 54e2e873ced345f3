/*
 * Plays a scripted session through a real sound output while a recorder listens to the sink, then
 * turns what was handed over, polled and recorded into times that can be compared. One RunClock
 * serves the output, the noting sink and the scripted platform, and its zero in CLOCK_MONOTONIC
 * links run instants to recorded frames. The keys are queued before the routines run, in the order
 * the routines will ask for them. Measurements are gathered only after the output has closed and
 * the recorder has stopped.
 */
#include "two_sweeps_run.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "console/audio/open_sound_output.hpp"
#include "console/console.hpp"
#include "console/tick_clock.hpp"
#include "scripted_real_time_platform.hpp"
#include "shell/run_results.hpp"
#include "stderr_capture.hpp"
#include "test_sink_recorder.hpp"
#include "tests/hearing_test.hpp"
#include "tests/reflex_summary.hpp"

namespace zelvoria {

namespace {

const KeyText kEnter = OrdinaryKey('\r');
const KeyText kHeardIt = OrdinaryKey(' ');
constexpr std::int64_t kFinishBoundNs = 2'000'000'000;

// The heard onset of the first tone of `divisor` handed over at or after `from`, once its stretch's
// hearing is decided.
std::optional<PitInstant> HeardOnsetOf(const NotingSink& noted, std::int32_t divisor, PitInstant from) {
    // Empty means either that no such tone has been handed over yet or that its stretch's hearing
    // is still undecided, so the caller can ask again later. The bound `from` keeps out a tone of
    // the same divisor from an earlier sweep.
    for (const NotedStretch& stretch : noted.Stretches()) {
        for (std::size_t i = 0; i < stretch.tones.size(); ++i) {
            const NotedTone& tone = stretch.tones[i];
            if (tone.handedAt < from || tone.tone.divisor != divisor) continue;
            if (!stretch.hearing) return std::nullopt;
            return stretch.HeardStart(i);
        }
    }
    return std::nullopt;
}

}  // namespace

PitInstant TwoSweepsRun::KeyTestAfter(std::size_t stretch, std::size_t tone) const {
    const PitInstant handed = stretches[stretch].tones[tone].handedAt;
    // The binary search relies on polls being in time order; a poll at the very instant of handing
    // over counts as after it.
    const auto test = std::lower_bound(polls.begin(), polls.end(), handed);
    return test == polls.end() ? PitInstant::Never() : *test;
}

double TwoSweepsRun::IntoTickNs(PitInstant t) const {
    // Ticks are counted from midnight, not from the run's zero, so the offset is added before the
    // remainder: a zero 2.25 ticks past midnight and t at 1.5 ticks give 3.75, three quarters into
    // a tick.
    return static_cast<double>((sinceMidnightAtZero.count + t.count) % kPitPerTick) * 1e9 / kPitHz;
}

double TwoSweepsRun::RecordedClickGapNs(std::size_t click) const {
    // Needs click to be at least 1 and one found onset per stretch; click 1 subtracts entry 2 from
    // entry 3, past the two sweeps.
    return foundOnsetNs[kSweeps + click] - foundOnsetNs[kSweeps + click - 1];
}

double TwoSweepsRun::ExpectedClickGapNs(std::size_t click) const {
    const double twoTicksNs = 2e9 * kPitPerTick / kPitHz;
    if (click != 1) return twoTicksNs;
    return twoTicksNs - IntoTickNs(stretches[kSweeps].tones.front().tone.start);
}

TwoSweepsRun RunTwoSweepsAndTheClosingSignal(const TwoSweepsScript& script) {
    TwoSweepsRun run;
    const char* sink = std::getenv("ZELVORIA_TEST_SINK");
    if (sink == nullptr) return run;
    TestSinkRecorder recorder(sink);
    // The sink's name is stored only after this succeeds, so an empty name marks both ways of not
    // starting.
    if (!recorder.WaitForFrames(TestSinkRecorder::kRate / 5)) return run;
    run.sink = sink;
    run.expectedClient = recorder.ExpectedClient();

    StderrCapture captured;
    const RunClock clock;
    run.zeroNs = clock.ZeroNanoseconds();
    run.sinceMidnightAtZero = clock.SinceMidnightAtZero();
    std::unique_ptr<SoundOutput> output = OpenSoundOutput(clock);
    NotingSink noted(*output, clock);
    ScriptedRealTimePlatform platform(clock);
    Console console(platform, noted);

    for (const Hertz keyed : script.keyedTones) {
        platform.AnswerAfter(kEnter, script.promptAnswer);  // the instructions
        platform.AnswerAfter(kEnter, script.promptAnswer);  // the start prompt
        // The sweep's tones are all handed over after the start prompt's key.
        platform.TypeAt(kHeardIt, [&noted, &script, divisor = PitchDivisor(keyed)](PitInstant startTyped) {
            const std::optional<PitInstant> onset = HeardOnsetOf(noted, divisor, startTyped);
            return onset ? std::optional<PitInstant>(*onset + script.keyIntoTone) : std::nullopt;
        });
        platform.AnswerAfter(kEnter, script.resultShown);  // the result
    }
    platform.AnswerAfter(kEnter, script.promptAnswer);  // the reflex summary

    RunResults results;
    for (std::size_t sweep = 0; sweep < kSweeps; ++sweep) {
        HearingTest(console, results);
        // Both sweeps share one results object, so each limit is copied out before the next test.
        run.limitsHz[sweep] = results.hearingLimitHz;
    }
    // The closing signal just after a tick boundary, as a reflex trial's pause ends on one, so that
    // every click is two ticks after the one before.
    KeyboardBuffer unused;
    const PitInstant boundary = TickClock(clock.SinceMidnightAtZero()).NthChangeAfter(clock.Now(), 1);
    platform.Wait(boundary + PitDuration::FromNanoseconds(200'000), WaitFor::Deadline, unused);
    ShowReflexSummary(console, results, ReflexTally{});
    console.FinishTones();
    output->Finish(RunClock::MonotonicNanoseconds() + kFinishBoundNs);
    // Figures and closing line are read while the output still exists; the captured text is taken
    // after its destruction, to include anything written during closing.
    run.figures = output->Figures();
    run.closingLine = output->ClosingLine();
    output.reset();
    run.chatter = captured.Take();

    // The recorder's own delay behind the sink, and a margin.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.recording = recorder.Stop();
    run.found = audio_analysis::FindStretches(run.recording);
    for (const audio_analysis::Stretch& found : run.found) run.foundOnsetNs.push_back(recorder.FrameNs(found.begin));
    run.keysLeft = platform.KeysLeft();
    run.stretches = noted.Stretches();
    run.polls = platform.Polls();
    return run;
}

std::vector<double> HeardLagsMs(const TwoSweepsRun& run, std::size_t stretch) {
    std::vector<double> lags;
    // Without one recorded onset per stretch, the error below would pair the wrong stretches or
    // index past the end.
    if (run.found.size() != run.stretches.size()) return lags;
    const NotedStretch& sweep = run.stretches[stretch];
    const double errorNs = run.OnsetErrorNs(stretch);
    // Step 3 is measured against tone 1, so a sweep of 33 tones gives at most 30 lags.
    for (std::size_t step = 3; step < sweep.tones.size(); ++step) {
        const PitInstant keyTest = run.KeyTestAfter(stretch, step);
        if (keyTest == PitInstant::Never()) break;
        const double heardNs = run.NsOf(sweep.HeardStart(step - 2)) + errorNs;
        lags.push_back((run.NsOf(keyTest) - heardNs) / 1e6);
    }
    return lags;
}

}  // namespace zelvoria
