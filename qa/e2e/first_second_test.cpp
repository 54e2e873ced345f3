// The first second is as safe as the rest: the refusal's beep asked for 0.1 to 0.3 s after the
// start, while the sound device is still being opened, and the run ended 0.7 to 1.35 s after it
// (Ctrl+C or SIGTERM), on a machine whose other cores are busy: nothing is said after the run, and
// the beep is heard whole at the private PulseAudio's sink. Many repeats, every run counted: a race
// fails some of them, not all.
// Two sinks (ZELVORIA_TEST_SINK_REWINDS, set by with_private_pulse.sh --rewinds):
// - one without rewinds, recorded closely: the beep is heard whole in every run;
// - one with rewinds (PulseAudio's default null sink), recorded without shortening its latency, so
//   that, idle, it renders 2 s ahead at a time: a new stream is then read only once that block has
//   played out, up to 2 s after it connects, whatever the client asks. The server says so at once,
//   so the beep is moved to then, and a run ended before that ends quietly; one that lasts past it
//   (2.6 s after the beep) hears the beep whole, the sound never given up on a server that answers.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "busy_cores.hpp"
#include "option_screens.hpp"
#include "program_steps.hpp"
#include "pulse_timed_recorder.hpp"
#include "shell_screens.hpp"
#include "tone_analysis.hpp"

namespace zelvoria::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The beep: 4.5 ticks of about 800 Hz; recorded whole to within a few milliseconds.
constexpr double kBeepSeconds = 4.5 * 65536.0 / 1193180.0;
constexpr double kWholeShare = 0.95;

// Half the cores this run may use spin while it goes on (at least two), at the program's own
// priority.
BusyCores HalfTheCoresBusy() {
    const unsigned cores = BusyCores::UsableCores();
    const unsigned spinning = std::max(2u, cores / 2);
    return BusyCores(cores > spinning ? cores - spinning : 0);
}

LaunchOptions WithSound() {
    LaunchOptions options;
    options.stderrIsPipe = true;
    for (const char* name : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_COOKIE", "XDG_RUNTIME_DIR",
                             "PIPEWIRE_RUNTIME_DIR", "PIPEWIRE_REMOTE"}) {
        if (const char* value = std::getenv(name)) options.environment.emplace_back(name, value);
    }
    return options;
}

struct EarlyBeep {
    double askedAt;  // seconds after the start
    double endedAfter;  // seconds after the beep was asked for
    bool byCtrlC;       // otherwise SIGTERM
    bool heardWhole;    // the run lasts until the sink has played the beep
};

// A run that outlasts a sink's idle block of 2 s, the beep and the opening.
constexpr double kPastTheBlockSeconds = 2.6;

std::string Describe(const EarlyBeep& beep) {
    return "beep at " + std::to_string(beep.askedAt) + " s, ended " + std::to_string(beep.endedAfter) +
           " s later by " + (beep.byCtrlC ? "Ctrl+C" : "SIGTERM");
}

TEST(FirstSecond, ABeepAskedForWhileTheDeviceOpensIsHeardWholeAndNothingIsSaid) {
    const char* sink = std::getenv("ZELVORIA_TEST_SINK");
    if (sink == nullptr || std::getenv("ZELVORIA_TEST_PULSE_PID") == nullptr) {
        GTEST_SKIP() << "run through with_private_pulse.sh";
    }
    const bool rewinds = std::getenv("ZELVORIA_TEST_SINK_REWINDS") != nullptr;
    std::vector<EarlyBeep> beeps;
    for (int repeat = 0; repeat < 2; ++repeat) {
        for (double askedAt : {0.1, 0.2, 0.3}) {
            for (double endedAfter : {0.7, 1.0, 1.35}) beeps.push_back({askedAt, endedAfter, repeat == 0, !rewinds});
            if (rewinds) beeps.push_back({askedAt, kPastTheBlockSeconds, repeat == 0, true});
        }
    }
    int failures = 0;
    for (const EarlyBeep& beep : beeps) {
        SCOPED_TRACE(Describe(beep));
        PulseTimedRecorder recorder(sink, rewinds ? PulseTimedRecorder::Latency::Aside : PulseTimedRecorder::Latency::Close);
        ASSERT_TRUE(recorder.WaitForFrames(PulseTimedRecorder::kRate / 5)) << "the monitor records nothing";
        const auto recordingFrom = Clock::now();
        const std::size_t framesThen = recorder.Frames();
        std::string errors;
        {
            const BusyCores busy = HalfTheCoresBusy();
            const auto started = Clock::now();
            TerminalRun run(WithSound());
            ASSERT_TRUE(run.WaitForScreen(NoticeScreen()));
            std::this_thread::sleep_until(started + std::chrono::duration<double>(beep.askedAt));
            const auto asked = Clock::now();
            run.Type(" 4");
            std::this_thread::sleep_until(asked + std::chrono::duration<double>(beep.endedAfter));
            if (beep.byCtrlC) {
                run.SendBytes("\x03");
            } else {
                run.Signal(SIGTERM);
            }
            const std::optional<ExitStatus> status = run.WaitForExit();
            ASSERT_TRUE(status.has_value());
            EXPECT_EQ(status->ShellStatus(), beep.byCtrlC ? 130 : 128 + SIGTERM);
            errors = run.Session().StderrPipeText();
        }
        // Everything the sink has played by now, which a recording aside gets in blocks of seconds.
        const double recordedSeconds = std::chrono::duration<double>(Clock::now() - recordingFrom).count() + 0.1;
        recorder.WaitForFrames(framesThen + static_cast<std::size_t>(recordedSeconds * PulseTimedRecorder::kRate));
        const std::vector<float> recording = recorder.Stop();
        const auto found = audio_analysis::FindStretches(recording, PulseTimedRecorder::kRate / 100);
        std::size_t longest = 0;
        for (const auto& stretch : found) longest = std::max(longest, stretch.Length());
        const double heardSeconds = static_cast<double>(longest) / PulseTimedRecorder::kRate;
        EXPECT_EQ(errors, "");
        bool ok = errors.empty();
        if (beep.heardWhole) {
            EXPECT_EQ(found.size(), 1u) << "stretches recorded";
            EXPECT_GE(heardSeconds, kWholeShare * kBeepSeconds) << "the beep not heard whole";
            ok = ok && found.size() == 1 && heardSeconds >= kWholeShare * kBeepSeconds;
        } else {
            // Ended before the sink could play it: cut at the end, or not heard at all.
            EXPECT_LE(found.size(), 1u) << "stretches recorded";
            ok = ok && found.size() <= 1;
        }
        if (!ok) ++failures;
    }
    EXPECT_EQ(failures, 0) << "of " << beeps.size() << " runs";
}

}  // namespace
}  // namespace zelvoria::e2e
