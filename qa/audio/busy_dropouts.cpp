#include "busy_dropouts.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bounded_output.hpp"
#include "console/audio/pipewire_output.hpp"
#include "pipewire_monitor_recorder.hpp"
#include "tone_analysis.hpp"

extern char** environ;

namespace zelvoria {

namespace {

constexpr double kDropoutSeconds = 0.002;
constexpr int kRate = PipeWireMonitorRecorder::kRate;

DropoutRun Measure(const std::vector<float>& recording) {
    DropoutRun run;
    const auto stretches = audio_analysis::FindStretches(recording, 1);
    if (stretches.empty()) {
        run.failure = "nothing was recorded";
        return run;
    }
    run.dropouts = CountDropouts(recording, kRate);
    run.soundSeconds = static_cast<double>(stretches.back().end - stretches.front().begin) / double{kRate};
    return run;
}

// A 16-bit mono WAV file of a 1000 Hz square wave, at a quarter of full scale.
bool WriteSquareWave(const std::string& path, double seconds) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    const std::uint32_t dataBytes = frames * 2;
    auto put32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, file); };
    auto put16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, file); };
    std::fwrite("RIFF", 1, 4, file);
    put32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    std::fwrite("data", 1, 4, file);
    put32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::int16_t sample = (i / 24) % 2 == 0 ? 8192 : -8192;
        std::fwrite(&sample, 2, 1, file);
    }
    return std::fclose(file) == 0;
}

}  // namespace

std::size_t CountDropouts(std::span<const float> recording, int rate) {
    const auto minGap = static_cast<std::size_t>(kDropoutSeconds * rate);
    const auto stretches = audio_analysis::FindStretches(recording, minGap);
    return stretches.empty() ? 0 : stretches.size() - 1;
}

DropoutRun ProgramSweepDropouts(const std::string& sink, double seconds) {
    PipeWireMonitorRecorder recorder(sink);
    if (!recorder.WaitForFrames(kRate / 5)) return {0, 0, "the monitor records nothing"};
    RunClock clock;
    std::string reason;
    std::unique_ptr<SoundOutput> output = Bounded(clock, [&](std::shared_ptr<const WakeSignal> decided) {
        return PipeWireOutput::Open(clock, std::move(decided), reason);
    });
    if (output == nullptr) return {0, 0, "the PipeWire client did not open: " + reason};

    // The sweep as the program's queue hands it over: back to back, each step handed over when
    // the one two places before it starts to be heard.
    const PitDuration step = PitDuration::Ticks(2);
    const int steps = static_cast<int>(seconds / (static_cast<double>(step.Nanoseconds()) * 1e-9));
    PitInstant start = clock.Now();
    PitDuration hold{};
    auto sleepUntil = [&](PitInstant t) {
        const std::int64_t ns = clock.NanosecondsUntil(t);
        if (ns > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
    };
    for (int i = 0; i < steps; ++i) {
        const int hz = 100 + 100 * std::min(i, 239);
        const auto divisor = static_cast<std::int32_t>(1193182 / hz);
        if (i >= 3) sleepUntil(start + step * (i - 2) + hold);
        const ScheduledTone tone{start + step * i, start + step * (i + 1), divisor};
        output->ToneScheduled(tone);
        if (i == 0) {
            std::optional<ToneHearing> hearing;
            while (!(hearing = output->HearingOf(tone))) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            hold = hearing->hold;
            start = start + hearing->wake;  // a stretch moved later moves every step after it
        }
    }
    output->Finish(RunClock::MonotonicNanoseconds() + 3'000'000'000);
    const std::string line = output->ClosingLine();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    DropoutRun run = Measure(recorder.Stop());
    if (run.failure.empty() && !line.empty()) run.failure = line;
    return run;
}

DropoutRun PwCatDropouts(const std::string& sink, double seconds, const std::string& latency) {
    char path[] = "/tmp/zelvoria-tone-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {0, 0, "no temporary file"};
    close(fd);
    const std::string file = path;
    if (!WriteSquareWave(file, seconds)) return {0, 0, "the tone file could not be written"};
    PipeWireMonitorRecorder recorder(sink);
    if (!recorder.WaitForFrames(kRate / 5)) return {0, 0, "the monitor records nothing"};
    const std::string latencyOption = "--latency=" + latency;
    const std::string targetOption = "--target=" + sink;
    const char* argv[] = {"pw-cat", "--playback", latencyOption.c_str(), targetOption.c_str(), file.c_str(), nullptr};
    pid_t pid = -1;
    DropoutRun run;
    if (posix_spawnp(&pid, "pw-cat", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        run.failure = "pw-cat could not be started";
    } else {
        int status = 0;
        waitpid(pid, &status, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        run = Measure(recorder.Stop());
        if (run.failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) run.failure = "pw-cat failed";
    }
    std::remove(file.c_str());
    return run;
}

}  // namespace zelvoria
