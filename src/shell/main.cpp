// Entry point: reads the command line, takes over the terminal, runs the program and gives the
// terminal back on every way out.

#include <clocale>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/run_ended.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "shell/command_line.hpp"
#include "shell/program.hpp"

// Settles the exit status in stages: help and version end with 0, a bad command line with 2, a
// missing terminal or a std::exception with 1; otherwise it comes from RunProgram or a RunEnded
// thrown on the way.
int main(int argc, char** argv) {
    using namespace zelvoria;
    std::setlocale(LC_ALL, "");

    const std::vector<std::string_view> args(argv + 1, argv + argc);
    switch (ParseCommandLine(args)) {
        case CommandLineAction::ShowHelp:
            std::fputs(HelpText().c_str(), stdout);
            return 0;
        case CommandLineAction::ShowVersion:
            std::fputs(VersionText().c_str(), stdout);
            return 0;
        case CommandLineAction::Invalid:
            std::fwrite(UsageText().data(), 1, UsageText().size(), stderr);
            return 2;
        case CommandLineAction::Run:
            break;
    }

    // Tested only after the switch, so help and version still print when output is redirected.
    if (!StandardStreamsAreTerminals()) {
        std::fputs("zelvoria: necesita un terminal en la entrada y la salida estándar\n", stderr);
        return 1;
    }
    int status = 0;
    try {
        TerminalPlatform platform;
        Console console(platform);
        // Catches RunEnded while console and platform still exist; the outer handler takes one
        // thrown during their construction.
        try {
            status = RunProgram(console);
        } catch (const RunEnded& ended) {
            status = ended.exitStatus;
        }
    } catch (const RunEnded& ended) {
        status = ended.exitStatus;
    } catch (const std::exception& error) {
        // Unwinding has already destroyed any console and platform built, so the message follows
        // their destructors.
        std::fprintf(stderr, "zelvoria: %s\n", error.what());
        return 1;
    }
    return status;
}
