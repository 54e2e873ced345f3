// The program on a machine without the sound libraries: a copy of it whose loaders name files that
// are not there (see qa/e2e/CMakeLists.txt), run beside a private PulseAudio daemon that the real
// program would play on. It runs silent on the same timing, maps no sound library, and the line
// after the run names the library the last client tried could not load, in the loader's words.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "mapped_libraries.hpp"
#include "option_screens.hpp"
#include "option_steps.hpp"
#include "terminal_differences.hpp"
#include "program_steps.hpp"

namespace zelvoria::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// One hearing sweep step: a tone of two ticks of the 18.2 Hz clock.
constexpr double kStepMs = 2 * 65536 * 1000.0 / 1193180;
constexpr int kSteps = 20;

LaunchOptions WithoutLibraries() {
    LaunchOptions options;
    options.program = ZELVORIA_E2E_PROGRAM_WITHOUT_LIBRARIES;
    options.stderrIsPipe = true;
    for (const char* name : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_COOKIE", "XDG_RUNTIME_DIR"}) {
        if (const char* value = std::getenv(name)) options.environment.emplace_back(name, value);
    }
    return options;
}

// What the dynamic loader says about a library that is not there, as the program quotes it.
std::string LoaderWords(const char* soname) {
    if (void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
        dlclose(library);
        return std::string(soname) + " is there after all";
    }
    return dlerror();
}

TEST(WithoutTheSoundLibraries, RunsSilentOnTheSameTimingAndNamesTheMissingLibrary) {
    if (std::getenv("ZELVORIA_TEST_PULSE_PID") == nullptr) GTEST_SKIP() << "run through with_private_pulse.sh";
    TerminalRun run(WithoutLibraries());
    const pid_t pid = run.Session().Pid();
    ASSERT_TRUE(ReachMenu(run));

    // The sweep is paced by its tones' lengths as with a device: a glyph is drawn before its tone is
    // queued and the queue holds three tones, so glyph n + 4 is drawn no sooner than n steps after
    // the sweep starts (which is after `start`). A loaded machine can only make the glyphs later;
    // the upper bound leaves it a second and a half.
    const auto start = Clock::now();
    ASSERT_TRUE(StartSweep(run, 0));
    ASSERT_TRUE(run.WaitUntil([&] { return SweepGlyphs(run.Screen()) >= kSteps + 4; }, milliseconds(8000)));
    const double elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    EXPECT_GE(elapsedMs, kSteps * kStepMs);
    EXPECT_LE(elapsedMs, kSteps * kStepMs + 1500);
    EXPECT_EQ(MappedSoundLibraries(pid), std::vector<std::string>{});

    run.Type("c");
    ASSERT_TRUE(run.WaitUntil([&] { return ShowsCells(run.Screen(), HearingResultScreen(100), 22, 13, 52); }));
    run.Type("d");
    ASSERT_TRUE(SettlesOnMenu(run));
    ASSERT_TRUE(QuitFromMenu(run));
    // ALSA is the last client tried.
    EXPECT_EQ(run.Session().StderrPipeText(),
              "zelvoria: no se pudieron reproducir los tonos: ALSA: no se pudo cargar " +
                  LoaderWords(ZELVORIA_ABSENT_ALSA) + "\n");
}

}  // namespace
}  // namespace zelvoria::e2e
