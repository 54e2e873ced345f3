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
#include "shell/program.hpp"

int main(int argc, char** argv) {
    using namespace zelvoria;
    std::setlocale(LC_ALL, "");
    (void)argc;
    (void)argv;

    if (!StandardStreamsAreTerminals()) {
        std::fputs("zelvoria: necesita un terminal en la entrada y la salida estándar\n", stderr);
        return 1;
    }
    int status = 0;
    try {
        TerminalPlatform platform;
        Console console(platform);
        try {
            status = RunProgram(console);
        } catch (const RunEnded& ended) {
            status = ended.exitStatus;
        }
    } catch (const RunEnded& ended) {
        status = ended.exitStatus;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zelvoria: %s\n", error.what());
        return 1;
    }
    return status;
}
