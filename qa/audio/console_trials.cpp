/*
 * Runs reflex trials against a live console and measures how many ticks lie between the start
 * reading and the answer reading. ToneTrial and VisualTrial each build a stimulus and hand it to
 * Run, which times one attempt and repeats it when this thread was late. NotingSink sits between
 * the console and the real output, so a tone trial can look up the tone the console scheduled and
 * the hearing decided for it.
 */
#include "console_trials.hpp"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace zelvoria {

void NotingSink::ToneScheduled(const ScheduledTone& tone) {
    tones_.push_back(tone);
    next_.ToneScheduled(tone);
}

std::optional<ToneHearing> NotingSink::HearingOf(const ScheduledTone& first) {
    const std::optional<ToneHearing> hearing = next_.HearingOf(first);
    // The same tone may be asked about repeatedly; only its first decision is stored, and nothing
    // while the sink is still undecided.
    if (hearing && !DecidedFor(first)) decided_.emplace_back(first, *hearing);
    return hearing;
}

std::optional<ToneHearing> NotingSink::DecidedFor(const ScheduledTone& first) const {
    for (const auto& [tone, hearing] : decided_) {
        if (tone == first) return hearing;
    }
    return std::nullopt;
}

namespace {

constexpr int kAttempts = 6;
constexpr Hertz kStimulusPitch{1000};
constexpr ClockTicks kStimulusLength{1};
// A tone not in the sink this long after Tone returned never reached it.
constexpr std::chrono::milliseconds kOnsetSearch{2000};

double MillisecondsSince(std::int64_t fromNs) {
    return static_cast<double>(RunClock::MonotonicNanoseconds() - fromNs) / 1e6;
}

// Returns at once when the instant has passed. The sleep can overrun, so Run measures the lateness
// itself.
void SleepUntilMonotonic(std::int64_t ns) {
    const std::int64_t waitNs = ns - RunClock::MonotonicNanoseconds();
    if (waitNs > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(waitNs));
}

}  // namespace

// Run calls Present and then PerceivedNs on the same object in each attempt, so state kept between
// the two must be set afresh in Present.
struct ConsoleTrials::Stimulus {
    virtual ~Stimulus() = default;
    // Shows or queues the stimulus, noting on `reading` what it knows at once.
    virtual void Present(TrialReading& reading) = 0;
    // When it is perceived, once the start has been read; empty if it never is.
    virtual std::optional<double> PerceivedNs(TrialReading& reading, std::int64_t presentedFromNs) = 0;
};

// Raises the calling thread, so trials belong on the thread that builds this object, which should
// also destroy it. If the system refuses the priority, trials still run at the ordinary one.
ConsoleTrials::ConsoleTrials(const RunClock& clock, ToneSink& output)
    : clock_(clock), platform_(clock), noted_(output), console_(platform_, noted_), ticks_(clock.SinceMidnightAtZero()) {
    sched_param priority{};
    priority.sched_priority = 10;
    realTime_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
}

ConsoleTrials::~ConsoleTrials() {
    if (!realTime_) return;
    sched_param ordinary{};
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &ordinary);
}

TrialReading ConsoleTrials::Run(const TrialPlan& plan, Stimulus& stimulus) {
    TrialReading reading;
    while (reading.attempts < kAttempts) {
        ++reading.attempts;
        std::this_thread::sleep_for(std::chrono::duration<double>(plan.quietSeconds));
        // The stimulus just after a tick boundary, as the reflex test's pause ends.
        const PitInstant boundary = ticks_.NthChangeAfter(clock_.Now(), 1);
        KeyboardBuffer noKeys;
        platform_.Wait(boundary, WaitFor::Deadline, noKeys);
        // The same moment on two clocks: the first is compared with the tick boundary, the second
        // anchors the monotonic times.
        const PitInstant presentedFrom = clock_.Now();
        const std::int64_t presentedFromNs = RunClock::MonotonicNanoseconds();
        stimulus.Present(reading);
        reading.stimulusCallMs = MillisecondsSince(presentedFromNs);
        // Read before PerceivedNs, whose search for a tone's onset takes real time and would push
        // the start later.
        const float start = console_.TimerSeconds();

        const std::optional<double> perceivedNs = stimulus.PerceivedNs(reading, presentedFromNs);
        reading.perceived = perceivedNs.has_value();
        // A stimulus that is never perceived ends the trial unjudged, with no further attempt.
        if (!perceivedNs) return reading;
        reading.perceivedNs = *perceivedNs;
        const auto answerNs = static_cast<std::int64_t>(std::llround(*perceivedNs + plan.answerTicks * kTickNs));
        SleepUntilMonotonic(answerNs);
        const std::int64_t askedNs = RunClock::MonotonicNanoseconds();
        const float answer = console_.TimerSeconds();
        const std::int64_t answeredNs = RunClock::MonotonicNanoseconds();
        console_.FinishTones();
        // Updated before the lateness check, so discarded attempts count too.
        reading.longestAnswerCallMs =
            std::max(reading.longestAnswerCallMs, static_cast<double>(answeredNs - askedNs) / 1e6);

        // Either delay spoils the attempt: presenting after the boundary, or finishing the answer
        // call after its due time. With the 300,000 ns limit, an answer completed 400,000 ns late
        // is run again. An onset found after the answer was due is caught here as well.
        if (presentedFrom - boundary > kOwnLateness ||
            answeredNs - answerNs > RunClock::CeilNanoseconds(kOwnLateness)) {
            continue;
        }
        reading.judged = true;
        // Rounding absorbs the float error of the two readings: a difference that works out at
        // 2.002 ticks is stored as 2.
        reading.readTicks = std::llround(static_cast<double>(answer - start) * kTicksPerSecond);
        return reading;
    }
    // Every attempt was late: judged stays false and readTicks 0, while the other measurements are
    // the last attempt's.
    return reading;
}

TrialReading ConsoleTrials::ToneTrial(const TrialPlan& plan, const SinkMonitor& monitor) {
    struct ToneStimulus final : Stimulus {
        ToneStimulus(ConsoleTrials& owner, const SinkMonitor& heardThrough) : trials(owner), monitor(heardThrough) {}
        void Present(TrialReading& reading) override {
            // Taken before the tone is asked for, so sound already recorded, such as an earlier
            // attempt's tone, is not mistaken for this onset.
            fromFrame = monitor.Frames();
            trials.console_.Tone(kStimulusPitch, kStimulusLength);
            // The console returns once the output has decided how the tone is heard.
            const ScheduledTone& asked = trials.noted_.Tones().back();
            reading.hearing = trials.noted_.DecidedFor(asked);
            // An undecided hearing counts as the default one for heardNs only; reading.hearing
            // stays empty.
            const ToneHearing hearing = reading.hearing.value_or(ToneHearing{});
            reading.heardNs = static_cast<double>(trials.clock_.MonotonicAt(asked.start + hearing.wake + hearing.hold));
        }
        std::optional<double> PerceivedNs(TrialReading& reading, std::int64_t) override {
            // The listener hears it in the sink.
            const auto until = std::chrono::steady_clock::now() + kOnsetSearch;
            while (std::chrono::steady_clock::now() < until) {
                if (const std::optional<std::size_t> onset = monitor.FirstSoundFrom(fromFrame)) {
                    reading.onsetFrame = *onset;
                    return monitor.FrameNs(*onset);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return std::nullopt;
        }
        ConsoleTrials& trials;
        const SinkMonitor& monitor;
        std::size_t fromFrame = 0;
    } stimulus(*this, monitor);
    return Run(plan, stimulus);
}

TrialReading ConsoleTrials::VisualTrial(const TrialPlan& plan) {
    struct BlockStimulus final : Stimulus {
        explicit BlockStimulus(Console& screen) : console(screen) {}
        void Present(TrialReading&) override {
            console.Locate(12, 40);
            console.PrintText("\u2588");
        }
        // On the screen as the start is read, which presents it.
        std::optional<double> PerceivedNs(TrialReading&, std::int64_t presentedFromNs) override {
            // The time from just before drawing, so the drawing itself falls within the answer
            // delay.
            return static_cast<double>(presentedFromNs);
        }
        Console& console;
    } stimulus(console_);
    return Run(plan, stimulus);
}

}  // namespace zelvoria
