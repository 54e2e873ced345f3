#include "sweep_dropouts.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <thread>

#include "console/audio/open_sound_output.hpp"
#include "console/sound/square_wave_renderer.hpp"
#include "console/run_clock.hpp"
#include "pulse_timed_recorder.hpp"
#include "tone_analysis.hpp"

extern char** environ;

namespace zelvoria {

namespace {

constexpr int kRate = PulseTimedRecorder::kRate;
constexpr int kLowestHz = 100;
constexpr int kStepHz = 100;
constexpr int kHighestHz = 20000;  // the sweep starts again from the bottom, every step sounding
constexpr std::int64_t kStepTicks = 2;
// A dropout: this much silence or more (2 ms) inside the sound.
constexpr std::size_t kDropoutFrames = kRate / 500;

// The pitch divisor of step `step` (0 first).
std::int32_t DivisorOfStep(int step) {
    const int span = (kHighestHz - kLowestHz) / kStepHz + 1;
    return static_cast<std::int32_t>(kPitchClockHz / (kLowestHz + step % span * kStepHz));
}

int StepsIn(double seconds) {
    return static_cast<int>(seconds / PitDuration::Ticks(kStepTicks).Seconds()) + 1;
}

// Records the sink while `play` runs, then everything it has played by then.
template <typename Play>
std::optional<std::vector<float>> RecordWhile(const std::string& sink, Play play) {
    PulseTimedRecorder recorder(sink, PulseTimedRecorder::Latency::Aside);
    if (!recorder.Recording() || !recorder.WaitForFrames(kRate / 5)) return std::nullopt;
    const auto from = std::chrono::steady_clock::now();
    const std::size_t framesThen = recorder.Frames();
    play();
    // A recording taken aside comes in blocks of up to 2 s: waited for up to now and a little more.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count() + 0.2;
    recorder.WaitForFrames(framesThen + static_cast<std::size_t>(seconds * kRate));
    return recorder.Stop();
}

// Asks the output again until it says how `first` is heard (it keeps its own bound).
ToneHearing AwaitHearing(SoundOutput& output, const ScheduledTone& first) {
    for (;;) {
        if (const std::optional<ToneHearing> hearing = output.HearingOf(first)) return *hearing;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SleepUntil(const RunClock& clock, PitInstant t) {
    const std::int64_t waitNs = clock.NanosecondsUntil(t);
    if (waitNs > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(waitNs));
}

}  // namespace

SweepDropouts CountDropouts(const std::vector<float>& recording, int rate, std::size_t minGapFrames) {
    SweepDropouts result;
    const auto found = audio_analysis::FindStretches(recording, minGapFrames);
    if (found.empty()) return result;
    result.recorded = true;
    result.dropouts = static_cast<int>(found.size()) - 1;
    for (std::size_t i = 1; i < found.size(); ++i) {
        result.longestGapMs = std::max(result.longestGapMs,
                                       static_cast<double>(found[i].begin - found[i - 1].end) * 1000.0 / rate);
    }
    result.soundSeconds = static_cast<double>(found.back().end - found.front().begin) / rate;
    return result;
}

SweepDropouts SweepThroughTheProgram(const std::string& sink, double seconds) {
    SoundFigures figures;
    std::string closingLine;
    const std::optional<std::vector<float>> recording = RecordWhile(sink, [&] {
        // The program's queue: a tone is queued when the one three places before it is heard to its
        // end, and the first waits for the output's word on its hearing.
        const RunClock clock;
        const std::unique_ptr<SoundOutput> output = OpenSoundOutput(clock);
        std::deque<ScheduledTone> queued;
        PitDuration hold{};
        for (int step = 0, steps = StepsIn(seconds); step < steps; ++step) {
            if (queued.size() >= 3) SleepUntil(clock, queued[queued.size() - 3].end + hold);
            const PitInstant now = clock.Now();
            const bool continues = !queued.empty() && queued.back().end >= now;
            const PitInstant start = continues ? queued.back().end : now;
            ScheduledTone tone{start, start + PitDuration::Ticks(kStepTicks), DivisorOfStep(step)};
            output->ToneScheduled(tone);
            if (!continues) {
                const ToneHearing hearing = AwaitHearing(*output, tone);
                tone = {tone.start + hearing.wake, tone.end + hearing.wake, tone.divisor};
                hold = hearing.hold;
                SleepUntil(clock, tone.start);
            }
            queued.push_back(tone);
        }
        output->Finish(clock.MonotonicAt(queued.back().end + hold) + 1'000'000'000);
        figures = output->Figures();
        closingLine = output->ClosingLine();
    });
    SweepDropouts result = recording ? CountDropouts(*recording, kRate, kDropoutFrames) : SweepDropouts{};
    result.figures = figures;
    result.closingLine = closingLine;
    return result;
}

SweepDropouts SweepThroughCommand(const std::string& sink, double seconds, const std::vector<std::string>& command) {
    // The same tones from instant zero, rendered as the program renders them.
    const int steps = StepsIn(seconds);
    ToneRing tones;
    PitInstant at{};
    for (int step = 0; step < steps; ++step) {
        const ScheduledTone tone{at, at + PitDuration::Ticks(kStepTicks), DivisorOfStep(step)};
        tones.Push(tone);
        at = tone.end;
    }
    SquareWaveRenderer renderer(kRate);
    std::vector<float> samples(static_cast<std::size_t>(renderer.FrameAtOrAfter(at)) + kRate / 10);
    renderer.Render(samples.data(), static_cast<int>(samples.size()), 1, 0, tones);

    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const std::optional<std::vector<float>> recording = RecordWhile(sink, [&] {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        // A client that ends early leaves the rest unwritten rather than this process killed.
        signal(SIGPIPE, SIG_IGN);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        pid_t child = 0;
        const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[0]);
        if (spawned == 0) {
            const auto* bytes = reinterpret_cast<const char*>(samples.data());
            std::size_t left = samples.size() * sizeof(float);
            while (left > 0) {
                const ssize_t written = write(pipeFds[1], bytes, left);
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0) break;
                bytes += written;
                left -= static_cast<std::size_t>(written);
            }
        }
        close(pipeFds[1]);
        if (spawned == 0) waitpid(child, nullptr, 0);
    });
    return recording ? CountDropouts(*recording, kRate, kDropoutFrames) : SweepDropouts{};
}

}  // namespace zelvoria
