// The program with a real sound server (a private one, started around this test by
// qa/audio/with_private_pulse.sh or with_private_pipewire.sh): every way out ends at once and gives
// the terminal back whatever the server does, and the line after the run appears only when a tone
// asked for could not be played.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "mapped_libraries.hpp"
#include "option_screens.hpp"
#include "option_steps.hpp"
#include "program_steps.hpp"
#include "shell_screens.hpp"
#include "stopped_server.hpp"

namespace zelvoria::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The program ends at most 0.45 s after one of its own ways out, whatever the sound system does;
// the rest covers the scheduling of this test and the program on a loaded machine.
constexpr milliseconds kExitBound{1200};

// The private server's process, from the script that started it.
pid_t ServerPid() {
    for (const char* name : {"ZELVORIA_TEST_PIPEWIRE_PID", "ZELVORIA_TEST_PULSE_PID"}) {
        if (const char* pid = std::getenv(name)) return static_cast<pid_t>(std::atoll(pid));
    }
    return -1;
}

// The sound server's whereabouts reach the program as they would on a desktop.
LaunchOptions WithSound() {
    LaunchOptions options;
    options.stderrIsPipe = true;
    for (const char* name : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_COOKIE", "XDG_RUNTIME_DIR",
                             "PIPEWIRE_RUNTIME_DIR", "PIPEWIRE_REMOTE", "ALSA_CONFIG_PATH"}) {
        if (const char* value = std::getenv(name)) options.environment.emplace_back(name, value);
    }
    return options;
}

// The client library of the private server: PipeWire's own, or libpulse for a PulseAudio daemon.
std::string ServerLibrary() {
    return std::getenv("ZELVORIA_TEST_PIPEWIRE_PID") != nullptr ? "libpipewire-0.3.so" : "libpulse.so";
}

// "4" with nothing stored refuses with a beep; the menu comes back by itself.
testing::AssertionResult BeepAtTheRefusal(TerminalRun& run) {
    run.Type("4");
    if (!run.WaitForScreen(RefusalScreen())) return testing::AssertionFailure() << "no refusal";
    return run.WaitForScreen(MenuScreen(MakerNotice()), kRefusalDeadline);
}

struct WayOut {
    const char* name;
    void (*take)(TerminalRun&);
    int shellStatus;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

class HungServer : public testing::TestWithParam<WayOut> {};

TEST_P(HungServer, EveryWayOutEndsAtOnceAndGivesTheTerminalBack) {
    if (ServerPid() < 0) GTEST_SKIP() << "run through a private sound server's script";
    TerminalRun run(WithSound());
    ASSERT_TRUE(ReachMenu(run));
    ASSERT_TRUE(BeepAtTheRefusal(run));
    const StoppedServer stopped(ServerPid());
    // A tone asked for while the server does not answer.
    ASSERT_TRUE(BeepAtTheRefusal(run));
    const auto from = Clock::now();
    GetParam().take(run);
    const std::optional<ExitStatus> status = run.WaitForExit(kExitBound);
    ASSERT_TRUE(status.has_value()) << "still running " << kExitBound.count() << " ms after the way out";
    EXPECT_EQ(status->ShellStatus(), GetParam().shellStatus);
    EXPECT_TRUE(run.TerminalGivenBack());
    std::printf("ended %lld ms after the way out\n",
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(Clock::now() - from).count()));
}

const WayOut kWaysOut[] = {
    {"MenuZero", [](TerminalRun& run) { run.Type("0"); }, 0},
    {"CtrlC", [](TerminalRun& run) { run.SendBytes("\x03"); }, 130},
    {"Sigterm", [](TerminalRun& run) { run.Signal(SIGTERM); }, 128 + SIGTERM},
};
INSTANTIATE_TEST_SUITE_P(SoundServer, HungServer, testing::ValuesIn(kWaysOut), CaseName());

// The sound system is opened for the first tone only: while the notice is shown, and at the menu
// after a key that plays nothing, no sound library is mapped, though a server answers; the
// refusal's beep then loads the server's own client library.
TEST(SoundServer, NoSoundLibraryIsMappedBeforeTheFirstTone) {
    if (ServerPid() < 0) GTEST_SKIP() << "run through a private sound server's script";
    TerminalRun run(WithSound());
    const pid_t pid = run.Session().Pid();
    ASSERT_TRUE(run.WaitForScreen(NoticeScreen()));
    EXPECT_EQ(MappedSoundLibraries(pid), std::vector<std::string>{}) << "at the notice";
    run.Type(" ");
    ASSERT_TRUE(run.WaitForScreen(MenuScreen(MakerNotice())));
    run.Type("x");  // redraws the menu
    ASSERT_TRUE(SettlesOnMenu(run));
    EXPECT_EQ(MappedSoundLibraries(pid), std::vector<std::string>{}) << "at the menu after a key";
    ASSERT_TRUE(BeepAtTheRefusal(run));
    EXPECT_TRUE(HasLibrary(MappedSoundLibraries(pid), ServerLibrary())) << "after the beep, " << ServerLibrary();
    ASSERT_TRUE(QuitFromMenu(run));
    EXPECT_EQ(run.Session().StderrPipeText(), "");
}

// Quitting soon after the start, while the device may still be opening: quick, and no line about
// the sound, which no tone asked for.
TEST(SoundServer, QuittingSoonAfterTheStartIsQuickAndSaysNothing) {
    if (ServerPid() < 0) GTEST_SKIP() << "run through a private sound server's script";
    for (const milliseconds after : {milliseconds{0}, milliseconds{1200}, milliseconds{2400}}) {
        SCOPED_TRACE(testing::Message() << "quit " << after.count() << " ms after the start");
        const auto started = Clock::now();
        TerminalRun run(WithSound());
        ASSERT_TRUE(ReachMenu(run));
        std::this_thread::sleep_until(started + after);
        const auto from = Clock::now();
        run.Type("0");
        const std::optional<ExitStatus> status = run.WaitForExit(kExitBound);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->ShellStatus(), 0);
        EXPECT_LT(Clock::now() - from, kExitBound);
        EXPECT_EQ(run.Session().StderrPipeText(), "");
    }
}

// A healthy server says nothing after a run that played tones; one killed in the middle of the
// run is named in one line.
TEST(SoundServer, TheLineAfterTheRunNamesOnlyALostDevice) {
    if (ServerPid() < 0) GTEST_SKIP() << "run through a private sound server's script";
    {
        TerminalRun run(WithSound());
        ASSERT_TRUE(ReachMenu(run));
        ASSERT_TRUE(BeepAtTheRefusal(run));
        ASSERT_TRUE(QuitFromMenu(run));
        EXPECT_EQ(run.Session().StderrPipeText(), "");
    }
    TerminalRun run(WithSound());
    ASSERT_TRUE(ReachMenu(run));
    ASSERT_TRUE(BeepAtTheRefusal(run));
    kill(ServerPid(), SIGKILL);
    ASSERT_TRUE(BeepAtTheRefusal(run));
    ASSERT_TRUE(QuitFromMenu(run));
    EXPECT_EQ(run.Session().StderrPipeText(),
              "zelvoria: no se pudieron reproducir los tonos: se perdió el dispositivo de sonido\n");
}

}  // namespace
}  // namespace zelvoria::e2e
