/*
 * Sorts the arguments into one action and supplies the texts that answer it, with the usage line
 * held once for both the help and the error output.
 */
#include "console/terminal/command_line.hpp"

#include "version.hpp"

namespace zelvoria {

namespace {

constexpr std::string_view kUsage = "Uso: zelvoria [--help | --version]\n";

}  // namespace

CommandLineAction ParseCommandLine(std::span<const std::string_view> args) {
    if (args.empty()) return CommandLineAction::Run;
    // An option counts only alone and spelled exactly: "--help --version", "-h" and a single empty
    // argument all end as Invalid.
    if (args.size() == 1) {
        if (args[0] == "--help") return CommandLineAction::ShowHelp;
        if (args[0] == "--version") return CommandLineAction::ShowVersion;
    }
    return CommandLineAction::Invalid;
}

std::string HelpText() {
    std::string text =
        "zelvoria: autoexamen de reflejos, audición y vista en pantalla de texto.\n"
        "Es solo orientativo y no sustituye la consulta con un médico.\n"
        "\n";
    text += kUsage;
    text +=
        "\n"
        "  --help     muestra esta ayuda y termina\n"
        "  --version  muestra la versión y termina\n"
        "\n"
        "Sin argumentos inicia el programa, que necesita un terminal UTF-8 de al menos\n"
        "80x25 caracteres.\n";
    return text;
}

std::string VersionText() {
    std::string text = "zelvoria ";
    text += kVersion;
    text += '\n';
    return text;
}

std::string_view UsageText() {
    // The view refers to a string literal, so it stays valid for the whole run.
    return kUsage;
}

bool WriteWhole(std::FILE* stream, std::string_view text) {
    // Empty text asks for 0 bytes and gets 0, so it counts as written.
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // The buffer may hold all of it: only the flush tells whether it reached the file.
    return std::fflush(stream) == 0 && written && std::ferror(stream) == 0;
}

}  // namespace zelvoria
