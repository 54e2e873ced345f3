// The stream at its sink's own rate: on a 96 kHz sink of the private PulseAudio the hearing
// sweep's top steps (23900 and 24000 Hz, above half of 48 kHz) sound, recorded at the sink's rate
// from its monitor, each at its pitch; through the PulseAudio client behind the program's bound.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "bounded_output.hpp"
#include "console/audio/pulse_output.hpp"
#include "program_queue.hpp"
#include "queued_tone_player.hpp"
#include "tone_analysis.hpp"

extern char** environ;

namespace zelvoria {
namespace {

constexpr int kSinkRate = 96000;
constexpr const char* kSink = "zelvoria_sink_96k";

// parec on the sink's monitor at its own rate, read on a thread until stopped.
class MonitorAtRate {
public:
    MonitorAtRate() {
        int fds[2];
        // A failed pipe leaves pid_ at -1 and no thread running, so Started() is false and Stop()
        // returns an empty recording.
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string device = std::string(kSink) + ".monitor";
        const std::string rate = "--rate=" + std::to_string(kSinkRate);
        const char* argv[] = {"parec", "--raw", "--format=float32le", "--channels=1", rate.c_str(),
                              "--latency-msec=20", "-d", device.c_str(), nullptr};
        // posix_spawnp returns an error number instead of setting errno, and pid_ can't be relied
        // on after a failure, so it is put back to -1 for Started() and Stop().
        if (posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its write end: read() reports the end of the stream only when no
        // process holds one, and the reader thread would otherwise never finish.
        close(fds[1]);
        fd_ = fds[0];
        reader_ = std::thread([this] {
            float block[4096];
            for (;;) {
                const ssize_t got = read(fd_, block, sizeof block);
                if (got <= 0) break;
                // One channel of float32 makes four bytes a frame, so a full block of 16384 bytes
                // adds 4096 frames.
                samples_.insert(samples_.end(), block, block + got / static_cast<ssize_t>(sizeof(float)));
            }
        });
    }
    ~MonitorAtRate() { Stop(); }
    // The reader thread holds this object's address, so the object must stay where it was built;
    // these deletions rule out moves too.
    MonitorAtRate(const MonitorAtRate&) = delete;
    MonitorAtRate& operator=(const MonitorAtRate&) = delete;

    bool Started() const { return pid_ > 0; }
    // The order matters: ending parec closes the pipe's last write end, which lets the reader
    // leave its loop, and only after the join may samples_ be read without a lock. A second call,
    // as from the destructor, finds nothing left to end.
    std::vector<float> Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        return samples_;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    std::vector<float> samples_;
};

// The share of `samples`' energy at `hz` (Goertzel), 0 to 1.
double ShareAt(std::span<const float> samples, double hz) {
    const double w = 2 * std::numbers::pi * hz / kSinkRate;
    double s1 = 0, s2 = 0, total = 0;
    for (float x : samples) {
        const double s0 = x + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        total += static_cast<double>(x) * x;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return total <= 0 ? 0 : 2 * power / (static_cast<double>(samples.size()) * total);
}

TEST(SinkRate, OnA96kHzSinkTheTopStepsSoundAtTheirPitch) {
    if (TestSink().empty() || std::getenv("ZELVORIA_TEST_PIPEWIRE_PID") != nullptr) {
        GTEST_SKIP() << "run through with_private_pulse.sh";
    }
    const std::string load = std::string("pactl load-module module-null-sink sink_name=") + kSink +
                             " rate=96000 format=float32le channels=1 norewinds=1 >/dev/null";
    ASSERT_EQ(std::system(load.c_str()), 0);
    // The opener below is given no sink name, so the new sink has to be the default before the
    // player opens its output.
    ASSERT_EQ(std::system((std::string("pactl set-default-sink ") + kSink).c_str()), 0);
    MonitorAtRate monitor;
    ASSERT_TRUE(monitor.Started());
    // Started() tells only that parec was spawned; the pause lets it begin recording before the
    // first tone.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    std::string whyNot;
    QueuedTonePlayer player([&whyNot](const RunClock& clock, std::shared_ptr<const WakeSignal>) {
        return Bounded(clock, [&](std::shared_ptr<const WakeSignal> decided) {
            return OpenPulseOutput(clock, std::move(decided), whyNot);
        });
    });
    ASSERT_TRUE(player.HasOutput()) << whyNot;
    const int steps[] = {1000, 23900, 24000};
    constexpr int kTicks = 6;
    for (int hz : steps) player.Queue(DivisorFor(hz), PitDuration::Ticks(kTicks));
    player.Output().Finish(RunClock::MonotonicNanoseconds() + 2'000'000'000);
    const SoundFigures figures = player.Output().Figures();
    // The monitor is read with a latency of about 20 ms, so the tones' end needs a moment to
    // arrive before parec is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<float> recording = monitor.Stop();

    EXPECT_EQ(figures.sampleRate, kSinkRate);
    EXPECT_EQ(player.Output().ClosingLine(), "");
    // Silence must last 960 frames (10 ms) to split a stretch, so a shorter gap between tones
    // still gives one.
    const auto found = audio_analysis::FindStretches(recording, kSinkRate / 100);
    ASSERT_EQ(found.size(), 1u) << "one stretch of three tones back to back";
    const std::size_t toneFrames = static_cast<std::size_t>(
        std::llround(PitDuration::Ticks(kTicks).Nanoseconds() * 1e-9 * kSinkRate));
    // Up to 96 frames (1 ms) may be missing from the three tones together.
    ASSERT_GE(found[0].Length() + kSinkRate / 1000, 3 * toneFrames) << "the stretch is cut short";
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // Each window skips a tenth of the tone at both ends; for the third tone it runs from 2.1
        // to 2.9 tone lengths into the stretch.
        SCOPED_TRACE(std::to_string(steps[i]) + " Hz");
        // The middle of each tone, clear of its edges.
        const std::size_t from = found[0].begin + i * toneFrames + toneFrames / 10;
        const std::span<const float> middle(recording.data() + from, toneFrames * 8 / 10);
        // Tones are queued by divisor, so the energy is sought at the pitch that divisor gives,
        // not at the nominal step.
        const double hz = static_cast<double>(kPitchClockHz) / DivisorFor(steps[i]);
        EXPECT_GT(ShareAt(middle, hz), 0.6) << "at " << hz << " Hz";
    }
}

}  // namespace
}  // namespace zelvoria
