/*
 * Plays a stepped sweep through the PipeWire client at one sink while a pw-cat child plays a
 * square wave from a temporary file at another, and counts the silences in the two monitor
 * recordings. Both recorders have to deliver frames before pw-cat is started, and the sweep comes
 * after that. The program's recording is measured first, because its first and last sound set the
 * window for pw-cat's. Failures travel as text in each run's failure field, and a failed program
 * run leaves pw-cat's unmeasured.
 */
#include "busy_dropouts.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// The dropouts of `recording` from frame `from` to frame `to`.
DropoutRun Measure(const std::vector<float>& recording, std::size_t from, std::size_t to) {
    DropoutRun run;
    // The start must not lie past the end of the recording, or the unsigned length would wrap; the
    // end may, and is cut back.
    const std::span<const float> part(recording.data() + from, std::min(to, recording.size()) - from);
    const auto stretches = audio_analysis::FindStretches(part, 1);
    if (stretches.empty()) {
        run.failure = "nothing was recorded";
        return run;
    }
    const auto gaps = audio_analysis::FindStretches(part, static_cast<std::size_t>(kDropoutSeconds * kRate));
    // Only silences of at least 96 frames (2 ms at 48 kHz) split the sound here, so three
    // stretches mean two dropouts.
    run.dropouts = gaps.size() - 1;
    for (std::size_t i = 1; i < gaps.size(); ++i) {
        run.atSeconds.push_back(static_cast<double>(gaps[i - 1].end - stretches.front().begin) / double{kRate});
    }
    run.soundSeconds = static_cast<double>(stretches.back().end - stretches.front().begin) / double{kRate};
    return run;
}

// The first frame of `recorder` placed at or after CLOCK_MONOTONIC `ns` (its frames in order).
std::size_t FrameAt(const PipeWireMonitorRecorder& recorder, std::size_t frames, double ns) {
    std::size_t low = 0;
    std::size_t high = frames;
    // Frames below low are known to be earlier than ns and those from high on are not. If every
    // frame is earlier, the result is the frame count, one past the last.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (recorder.FrameNs(middle) < ns) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// The sweep as the program's queue hands it over: back to back, each step handed over when the
// one two places before it starts to be heard. The client's closing line, or empty.
std::string PlaySweep(double seconds) {
    RunClock clock;
    std::string reason;
    std::unique_ptr<SoundOutput> output = Bounded(clock, [&](std::shared_ptr<const WakeSignal> decided) {
        return PipeWireOutput::Open(clock, std::move(decided), reason);
    });
    if (output == nullptr) return "the PipeWire client did not open: " + reason;
    const PitDuration step = PitDuration::Ticks(2);
    // The fraction is cut: 15 s in steps of about 0.11 s gives 136 steps.
    const int steps = static_cast<int>(seconds / (static_cast<double>(step.Nanoseconds()) * 1e-9));
    PitInstant start = clock.Now();
    PitDuration hold{};
    auto sleepUntil = [&](PitInstant t) {
        const std::int64_t ns = clock.NanosecondsUntil(t);
        if (ns > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
    };
    for (int i = 0; i < steps; ++i) {
        // Rises by 100 Hz a step and stays at 24000 Hz from step 239 on. The division below drops
        // the remainder, so 100 Hz gives divisor 11931.
        const int hz = 100 + 100 * std::min(i, 239);
        const auto divisor = static_cast<std::int32_t>(1193182 / hz);
        // Steps 0 to 2 go out without a wait; step 3 waits for the start of step 1 plus the hold,
        // the delay with which a tone is heard after its scheduled start.
        if (i >= 3) sleepUntil(start + step * (i - 2) + hold);
        const ScheduledTone tone{start + step * i, start + step * (i + 1), divisor};
        output->ToneScheduled(tone);
        // Only the first step's hearing is asked for, and its wake and hold then time all the
        // later ones. The polling loop has no timeout of its own: it relies on the bound that
        // Bounded puts on the decision.
        if (i == 0) {
            std::optional<ToneHearing> hearing;
            while (!(hearing = output->HearingOf(tone))) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            hold = hearing->hold;
            start = start + hearing->wake;  // a stretch moved later moves every step after it
        }
    }
    output->Finish(RunClock::MonotonicNanoseconds() + 3'000'000'000);
    return output->ClosingLine();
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
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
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
        // 24 frames high and 24 low make a period of 48 frames, which is 1000 Hz at 48 kHz.
        const std::int16_t sample = (i / 24) % 2 == 0 ? 8192 : -8192;
        std::fwrite(&sample, 2, 1, file);
    }
    return std::fclose(file) == 0;
}

}  // namespace

double ChanceOfAtLeastAsMany(std::size_t program, std::size_t server) {
    // The upper tail of the binomial distribution of program + server trials at one half.
    const auto n = static_cast<double>(program + server);
    // Each term is built from logarithms, since factorials of large counts would overflow a
    // double. For 3 against 1 the terms are 4/16 and 1/16, so 0.3125.
    double chance = 0;
    for (std::size_t k = program; k <= program + server; ++k) {
        const auto kd = static_cast<double>(k);
        chance += std::exp(std::lgamma(n + 1) - std::lgamma(kd + 1) - std::lgamma(n - kd + 1) - n * std::log(2.0));
    }
    return std::min(chance, 1.0);
}

SideBySide SweepBesidePwCat(const std::string& sink, const std::string& besideSink, double seconds,
                            const std::string& latency) {
    SideBySide result;
    auto failed = [&](const std::string& why) {
        result.program.failure = why;
        return result;
    };
    char path[] = "/tmp/zelvoria-tone-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return failed("no temporary file");
    // Only the unique name is needed; WriteSquareWave opens the file again by its path.
    close(fd);
    const std::string file = path;
    // pw-cat sounds from before the sweep's first step to after its last.
    const bool written = WriteSquareWave(file, seconds + 4.0);
    PipeWireMonitorRecorder programRecorder(sink);
    PipeWireMonitorRecorder serverRecorder(besideSink);
    if (!written) {
        std::remove(file.c_str());
        return failed("the tone file could not be written");
    }
    if (!programRecorder.WaitForFrames(kRate / 5) || !serverRecorder.WaitForFrames(kRate / 5)) {
        std::remove(file.c_str());
        return failed("a monitor records nothing");
    }
    const std::string latencyOption = "--latency=" + latency;
    const std::string targetOption = "--target=" + besideSink;
    const char* argv[] = {"pw-cat", "--playback", latencyOption.c_str(), targetOption.c_str(), file.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "pw-cat", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::remove(file.c_str());
        return failed("pw-cat could not be started");
    }
    // Waits up to 2 s for pw-cat's first sound and goes on either way; if it stays silent,
    // measuring its recording reports that nothing was recorded.
    for (int i = 0; i < 400 && !serverRecorder.FirstSoundFrom(0); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string line = PlaySweep(seconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<float> programRecording = programRecorder.Stop();
    result.program = Measure(programRecording, 0, programRecording.size());
    if (result.program.failure.empty() && !line.empty()) result.program.failure = line;

    int status = 0;
    // With WNOHANG the call returns the PID only if pw-cat has already exited, which also reaps
    // it. Otherwise it is still playing and has to be stopped and reaped here.
    const bool ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    const std::vector<float> serverRecording = serverRecorder.Stop();
    std::remove(file.c_str());
    if (ended) {
        result.server.failure = "pw-cat ended before the sweep did";
        return result;
    }
    // Past this point the program's recording holds at least one stretch of sound, which front()
    // and back() below depend on.
    if (!result.program.failure.empty()) return result;
    // The sweep's own time on the graph's clock, and the frames of pw-cat's recording within it.
    const auto sweep = audio_analysis::FindStretches(programRecording, 1);
    const double fromNs = programRecorder.FrameNs(sweep.front().begin);
    const double toNs = programRecorder.FrameNs(sweep.back().end);
    // Frame numbers of the two recorders do not correspond, so the window is carried over as times
    // and looked up again in pw-cat's recording.
    result.server = Measure(serverRecording, FrameAt(serverRecorder, serverRecording.size(), fromNs),
                            FrameAt(serverRecorder, serverRecording.size(), toNs));
    return result;
}

}  // namespace zelvoria
