// A sound server restarted in the middle of a run is found again: the private PulseAudio daemon
// killed after a first tone, a tone asked for while it is gone, then a new daemon on the same
// socket with the same sink; the tones after it are heard whole at the new daemon's sink, and the
// line after the run says the sound was interrupted rather than lost. Through the program's own
// factory, as desktops restart their server (a crash and socket activation, a user's restart).

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console/audio/open_sound_output.hpp"
#include "console/wake_signal.hpp"
#include "program_queue.hpp"
#include "pulse_timed_recorder.hpp"
#include "queued_tone_player.hpp"
#include "recorded_stretches.hpp"

namespace zelvoria {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = PulseTimedRecorder::kRate;

// A PulseAudio daemon started by the test on the socket the script's daemon had, with the same
// null sink, stopped by its PID at the end.
class RestartedDaemon {
public:
    explicit RestartedDaemon(const std::string& socket) {
        dir_ = socket.substr(0, socket.rfind('/')) + "/restarted";
        const std::string setup = dir_ + "/setup.pa";
        std::system(("mkdir -p " + dir_ + "/runtime").c_str());
        std::ofstream(setup) << "load-module module-null-sink sink_name=" << TestSink()
                             << " rate=48000 format=float32le channels=1 norewinds=1\n"
                             << "load-module module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket="
                             << socket << "\n"
                             << "set-default-sink " << TestSink() << "\n";
        const std::string start = "PULSE_RUNTIME_PATH=" + dir_ + "/runtime pulseaudio -n -F " + setup +
                                  " --exit-idle-time=-1 --daemonize=no --disable-shm=yes --log-target=file:" + dir_ +
                                  "/daemon.log </dev/null >/dev/null 2>&1 & echo $! > " + dir_ + "/pid";
        std::system(start.c_str());
        std::ifstream(dir_ + "/pid") >> pid_;
        for (int i = 0; i < 100 && !ready_; ++i) {
            ready_ = std::system("pactl info >/dev/null 2>&1") == 0;
            if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~RestartedDaemon() {
        if (pid_ > 0) kill(pid_, SIGTERM);
    }
    RestartedDaemon(const RestartedDaemon&) = delete;
    RestartedDaemon& operator=(const RestartedDaemon&) = delete;

    bool Ready() const { return ready_; }

private:
    std::string dir_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

TEST(ServerRestart, TheTonesAfterARestartAreHeardAndTheLineSaysTheSoundWasInterrupted) {
    const char* daemon = std::getenv("ZELVORIA_TEST_PULSE_PID");
    const char* server = std::getenv("PULSE_SERVER");
    if (TestSink().empty() || daemon == nullptr || server == nullptr) GTEST_SKIP() << "run through with_private_pulse.sh";
    const std::string socket = std::string(server).substr(std::string("unix:").size());

    QueuedTonePlayer player([](const RunClock& clock, std::shared_ptr<const WakeSignal>) { return OpenSoundOutput(clock); });
    const PlayedStretch first = player.PlayAlone(DivisorFor(1000), PitDuration::Ticks(2));
    player.SleepUntil(first.tones.back().end + PitDuration::FromSeconds(0.3));
    kill(static_cast<pid_t>(std::atoll(daemon)), SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Asked for while there is no server: goes through the chain again, and is not heard.
    const PlayedStretch meanwhile = player.PlayAlone(DivisorFor(1000), PitDuration::Ticks(2));
    player.SleepUntil(meanwhile.tones.back().end + PitDuration::FromSeconds(0.3));

    const RestartedDaemon restarted(socket);
    ASSERT_TRUE(restarted.Ready()) << "the new daemon does not answer";
    PulseTimedRecorder recorder(TestSink());
    ASSERT_TRUE(recorder.WaitForFrames(kRate / 5)) << "the new daemon's monitor records nothing";
    // The first tone after the restart goes through the chain again.
    const std::vector<PlayedStretch> after = player.PlayShortRun();
    const auto [figures, closing, recording] = player.FinishAndRecord(recorder, 2000ms, 100ms);

    EXPECT_EQ(figures.client, "pulseaudio");
    EXPECT_EQ(closing, kSoundInterruptedLine);
    CheckRecordedStretches(recording, kRate, static_cast<std::int64_t>(recorder.FirstFrameNs()), player.ZeroNs(),
                           after);
}

}  // namespace
}  // namespace zelvoria
