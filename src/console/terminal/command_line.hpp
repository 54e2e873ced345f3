#pragma once
// The program's command line: no argument runs it; "--help" and "--version" print and exit 0
// (1 when the text cannot be written); anything else is a usage error (exit 2). Nothing else from
// outside is read.

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace zelvoria {

enum class CommandLineAction { Run, ShowHelp, ShowVersion, Invalid };

// `args` are the arguments after the program name.
CommandLineAction ParseCommandLine(std::span<const std::string_view> args);

// For standard output on "--help", newline-terminated.
std::string HelpText();

// For standard output on "--version": "zelvoria <version>" and a newline.
std::string VersionText();

// The one line for standard error after an invalid command line, newline-terminated.
std::string_view UsageText();

// Writes `text` to `stream` and flushes it; false when any of it could not be written.
bool WriteWhole(std::FILE* stream, std::string_view text);

}  // namespace zelvoria
