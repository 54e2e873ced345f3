// The sound output as the program opens it (the first sound system that answers), measured in
// this process: how soon a tone queued at start is placed, the hold of each reflex-like stimulus,
// its onset in the sink against the moment the clock is read, idle processor time and wake-ups
// once the stream is paused (with the recorder stopped, so only the output's threads count). Run it
// through qa/audio/with_private_pulse.sh or with_private_pipewire.sh: it records the sink named by
// ZELVORIA_TEST_SINK with the tests' recorder for that server, which places every recorded frame
// on the server's own clock.
// Usage: zelvoria_sound_figures [stimuli]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/audio/open_sound_output.hpp"
#include "console/run_clock.hpp"
#include "measure/distribution.hpp"
#include "measure/figure_table.hpp"
#include "measure/proc_stats.hpp"
#include "pipewire_monitor_recorder.hpp"
#include "pulse_timed_recorder.hpp"
#include "tone_analysis.hpp"

using namespace zelvoria;
using namespace zelvoria::bench;

namespace {

constexpr std::int64_t kMs = 1'000'000;

void SleepUntilNs(std::int64_t monotonicNs) {
    const std::int64_t left = monotonicNs - RunClock::MonotonicNanoseconds();
    if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
}

// The console's wait for a tone alone to be heard, as a loop of questions: its start moved by the
// stream's wake, then held.
std::optional<PitInstant> AwaitHeard(SoundOutput& output, const ScheduledTone& tone, std::int64_t boundNs) {
    const std::int64_t until = RunClock::MonotonicNanoseconds() + boundNs;
    while (RunClock::MonotonicNanoseconds() < until) {
        if (const auto hearing = output.HearingOf(tone)) return tone.start + hearing->wake + hearing->hold;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

// The next tick boundary of the time of day after `t`, as the pause before a stimulus ends on one.
PitInstant NextTickBoundary(const RunClock& clock, PitInstant t) {
    const std::int64_t sinceMidnight = clock.SinceMidnightAtZero().count + t.count;
    const std::int64_t next = (sinceMidnight / kPitPerTick + 1) * kPitPerTick;
    return t + PitDuration{next - sinceMidnight};
}

// The figures, with `recorder` already recording the sink; `frameNs(recorder, i)` is when recorded
// frame i was played into the sink, once the recorder has stopped. The recorder is closed before
// the idle figures are taken: its own threads would count.
template <typename Recorder, typename FrameNs>
int Measure(int stimuli, std::unique_ptr<Recorder> recorder, FrameNs frameNs) {
    constexpr int kRate = Recorder::kRate;
    if (!recorder->WaitForFrames(kRate / 10)) {
        std::fprintf(stderr, "the sink's monitor records nothing\n");
        return 1;
    }

    const RunClock clock;
    const std::unique_ptr<SoundOutput> output = OpenSoundOutput(clock);
    // A tone asked for at once, as the program could: how long until it is placed, and its hold.
    const ScheduledTone atStart{clock.Now(), clock.Now() + PitDuration::Ticks(1), 1193};
    output->ToneScheduled(atStart);
    const std::optional<PitInstant> atStartHeard = AwaitHeard(*output, atStart, 2'000 * kMs);
    const double placedAfterMs = static_cast<double>(RunClock::MonotonicNanoseconds() - clock.ZeroNanoseconds()) / 1e6;

    // Reflex-like stimuli: a one-tick 1000 Hz tone queued just after a tick boundary, 1 to 2 s apart.
    std::vector<ScheduledTone> tones;
    std::vector<PitInstant> heard;
    PitInstant at = clock.Now() + PitDuration::FromSeconds(1);
    for (int i = 0; i < stimuli; ++i) {
        at = NextTickBoundary(clock, at + PitDuration::FromSeconds(i % 2 == 0 ? 1.0 : 1.6));
        SleepUntilNs(clock.MonotonicAt(at));
        const PitInstant now = clock.Now();
        const ScheduledTone tone{now, now + PitDuration::Ticks(1), 1193};
        output->ToneScheduled(tone);
        const std::optional<PitInstant> h = AwaitHeard(*output, tone, 2'000 * kMs);
        if (!h) break;
        tones.push_back(tone);
        heard.push_back(*h);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<float> recording = recorder->Stop();
    // Onsets in the recording, matched in order to the stimuli (the tone at start comes first).
    const auto found = audio_analysis::FindStretches(recording, kRate / 100);
    std::vector<double> onsets;
    for (const auto& stretch : found) onsets.push_back(frameNs(*recorder, stretch.begin));
    recorder.reset();

    // Idle with a device: long enough after the last tone for any pause to have begun.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const ProcessAccount before = ReadAccount(getpid());
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const ProcessAccount after = ReadAccount(getpid());

    output->Finish(RunClock::MonotonicNanoseconds() + 500 * kMs);
    const SoundFigures figures = output->Figures();

    std::vector<double> holdNs, onsetNs, onsetTicks;
    const std::size_t offset = found.size() > tones.size() ? found.size() - tones.size() : 0;
    for (std::size_t i = 0; i < tones.size() && offset + i < found.size(); ++i) {
        const double onset = onsets[offset + i];
        const double heardNs = static_cast<double>(clock.MonotonicAt(heard[i]));
        holdNs.push_back(static_cast<double>((heard[i] - tones[i].start).Nanoseconds()));
        onsetNs.push_back(onset - heardNs);
        onsetTicks.push_back((onset - heardNs) / static_cast<double>(PitDuration::Ticks(1).Nanoseconds()) * 1e6);
    }

    FigureTable table;
    const std::string client = figures.client.empty() ? "none" : figures.client;
    table.AddNote("sound client: " + client + (figures.device.empty() ? "" : " (" + figures.device + ")"));
    table.AddValue("a tone asked for at start: placed after", placedAfterMs * 1e6, Unit::Milliseconds);
    if (atStartHeard) {
        table.AddValue("  its hold", static_cast<double>((*atStartHeard - atStart.start).Nanoseconds()), Unit::Milliseconds);
    }
    table.Add("stimulus: delay held (start to heard)", Summarise(holdNs), Unit::Milliseconds, "whole ticks", "");
    table.Add("stimulus: onset in the sink against the clock start", Summarise(onsetNs), Unit::Microseconds,
              "0", "");
    table.Add("  the same in millionths of a tick", Summarise(onsetTicks), Unit::Count, "0", "");
    const double idleCpu = (after.cpuSeconds - before.cpuSeconds) / 10.0 * 100.0;
    const auto idleWakeups = static_cast<double>(after.allWakeups - before.allWakeups);
    table.AddValue("idle with a device: processor", idleCpu, Unit::Percent, "≤ 0.1 %", Met(idleCpu <= 0.1));
    table.AddValue("idle with a device: wake-ups in 10 s, all threads", idleWakeups, Unit::Count, "≤ 50",
                   Met(idleWakeups <= 50));
    table.AddValue("device open", figures.openMs * 1e6, Unit::Milliseconds, "≤ 20 ms", Met(figures.openMs <= 20));
    table.AddValue("device delay reported", figures.deviceDelayMs * 1e6, Unit::Milliseconds);
    table.AddValue("pauses between tones", static_cast<double>(figures.pauses), Unit::Count);
    table.AddValue("underflows", static_cast<double>(figures.underflows), Unit::Count, "0", Met(figures.underflows == 0));
    if (!output->ClosingLine().empty()) table.AddNote(output->ClosingLine());
    std::fputs(table.Markdown().c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int stimuli = argc > 1 ? std::atoi(argv[1]) : 20;
    const char* sink = std::getenv("ZELVORIA_TEST_SINK");
    if (sink == nullptr) {
        std::fprintf(stderr, "run through qa/audio/with_private_pulse.sh or with_private_pipewire.sh\n");
        return 2;
    }
    if (std::getenv("ZELVORIA_TEST_PIPEWIRE_PID") != nullptr) {
        return Measure(stimuli, std::make_unique<PipeWireMonitorRecorder>(sink),
                       [](const PipeWireMonitorRecorder& r, std::size_t frame) { return r.FrameNs(frame); });
    }
    return Measure(stimuli, std::make_unique<PulseTimedRecorder>(sink), [](const PulseTimedRecorder& r, std::size_t frame) {
        return r.FirstFrameNs() + static_cast<double>(frame) * 1e9 / PulseTimedRecorder::kRate;
    });
}
