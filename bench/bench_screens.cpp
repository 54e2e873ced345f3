#include "bench_screens.hpp"

#include "console/console.hpp"
#include "console/sim_platform.hpp"
#include "shell/program.hpp"

namespace zelvoria::bench {

namespace {

ProgramScreens CaptureScreens() {
    ProgramScreens screens;
    SimPlatform platform;
    int waits = 0;
    // The first wait for a key is the notice's, the second the menu's; "0" then ends the run.
    platform.OnWait([&](SimPlatform& sim) {
        ++waits;
        if (waits == 1) {
            screens.notice = sim.Presented();
            sim.Press(" ");
        } else if (waits == 2) {
            screens.menu = sim.Presented();
            sim.Press("0");
        }
    });
    Console console(platform, platform.Speaker());
    RunProgram(console);
    return screens;
}

}  // namespace

const ProgramScreens& Screens() {
    static const ProgramScreens screens = CaptureScreens();
    return screens;
}

}  // namespace zelvoria::bench
