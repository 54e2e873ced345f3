// Entry point: reads the command line, takes over the terminal and the sound output, runs the
// program and gives the terminal back on every way out.

#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "console/audio/open_sound_output.hpp"
#include "console/audio/sound_bounds.hpp"
#include "console/console.hpp"
#include "console/run_ended.hpp"
#include "console/terminal/command_line.hpp"
#include "console/terminal/signals.hpp"
#include "console/terminal/standard_error_set_aside.hpp"
#include "console/terminal/start_limits.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "shell/program.hpp"


namespace {

using namespace zelvoria;

// `text` on standard output, all of it: status 0, or 1 with a line on standard error when it
// could not be written (a full disk, a closed pipe).
int PrintToStandardOutput(std::string_view text) {
    if (WriteWhole(stdout, text)) return 0;
    std::fputs("zelvoria: no se ha podido escribir en la salida estándar\n", stderr);
    return 1;
}

// Runs the program on the terminal; returns the exit status, the signal that ended the run (0 for
// none) and, when the tones could not be played, the line that says so (printed only once the
// terminal is given back).
int RunOnTerminal(std::string& soundProblem, int& endingSignal) {
    const StandardErrorSetAside quiet;  // declared first: given back last
    TerminalPlatform platform;
    const std::unique_ptr<SoundOutput> sound = OpenSoundOutput(platform.Clock());
    int status = 0;
    try {
        Console console(platform, *sound);
        status = RunProgram(console);
        // The last tone must be heard whole before the stream closes.
        sound->Finish(RunClock::MonotonicNanoseconds() + kPlayOutBoundNs);
    } catch (const RunEnded& ended) {
        status = ended.exitStatus;
        endingSignal = ended.signal;
    }
    platform.GiveBack();
    // A run ended early lets its last tones sound only now, with the terminal already given back.
    sound->Finish(RunClock::MonotonicNanoseconds() + kPlayOutBoundNs);
    soundProblem = sound->ClosingLine();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");

    const std::vector<std::string_view> args(argv + 1, argv + argc);
    switch (ParseCommandLine(args)) {
        case CommandLineAction::ShowHelp:
            return PrintToStandardOutput(HelpText());
        case CommandLineAction::ShowVersion:
            return PrintToStandardOutput(VersionText());
        case CommandLineAction::Invalid:
            std::fwrite(UsageText().data(), 1, UsageText().size(), stderr);
            return 2;
        case CommandLineAction::Run:
            break;
    }

    if (const char* lacking = SecureStartResources()) {
        std::fprintf(stderr, "zelvoria: %s\n", lacking);
        return 1;
    }
    if (!StandardStreamsAreTerminals()) {
        std::fputs("zelvoria: necesita un terminal en la entrada y la salida estándar\n", stderr);
        return 1;
    }
    std::string soundProblem;
    int endingSignal = 0;
    int status = 0;
    try {
        status = RunOnTerminal(soundProblem, endingSignal);
    } catch (const RunEnded& ended) {
        status = ended.exitStatus;
        endingSignal = ended.signal;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "zelvoria: %s\n", kNotEnoughMemoryLine);
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zelvoria: %s\n", error.what());
        return 1;
    }
    if (!soundProblem.empty()) std::fprintf(stderr, "zelvoria: %s\n", soundProblem.c_str());
    if (endingSignal != 0) EndBySignal(endingSignal);
    return status;
}
