/*
 * Checks how the program's arguments choose an action and what its help, usage and version texts
 * contain. The parser is run through a parameterized test: each case pairs an argument list with
 * one action, and the same body compares them. The texts are tested on their own, tied together
 * where one must contain another: the help has to include the usage line word for word, and the
 * version text has to be built from kVersion.
 */
#include "console/terminal/command_line.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string_view>
#include <vector>

#include "version.hpp"

namespace zelvoria {
namespace {

// The arguments exclude the program's name, so an empty list is a plain start. The views point at
// string literals, which outlive every case.
struct CommandLineCase {
    const char* name;
    std::vector<std::string_view> args;
    CommandLineAction expected;
};

// Names each case in test output (and so in the CTest test name).
void PrintTo(const CommandLineCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

// Adds nothing to the fixture; it only fixes the parameter type for TEST_P and the instantiation.
class ParseCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ParseCommandLineTest, ChoosesTheAction) {
    const CommandLineCase& testCase = GetParam();
    EXPECT_EQ(ParseCommandLine(testCase.args), testCase.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseCommandLineTest,
    ::testing::Values(
        CommandLineCase{"NoArgument", {}, CommandLineAction::Run},
        CommandLineCase{"Help", {"--help"}, CommandLineAction::ShowHelp},
        CommandLineCase{"Version", {"--version"}, CommandLineAction::ShowVersion},
        // Only the exact spellings count: no short forms, prefixes, values or case changes.
        CommandLineCase{"ShortHelp", {"-h"}, CommandLineAction::Invalid},
        CommandLineCase{"UpperCaseHelp", {"--HELP"}, CommandLineAction::Invalid},
        CommandLineCase{"HelpPrefix", {"--hel"}, CommandLineAction::Invalid},
        CommandLineCase{"VersionWithValue", {"--version=1"}, CommandLineAction::Invalid},
        CommandLineCase{"HelpWithoutDashes", {"help"}, CommandLineAction::Invalid},
        CommandLineCase{"EmptyArgument", {""}, CommandLineAction::Invalid},
        CommandLineCase{"DoubleDash", {"--"}, CommandLineAction::Invalid},
        // A valid option alongside anything else is still an invalid command line.
        CommandLineCase{"HelpAndVersion", {"--help", "--version"}, CommandLineAction::Invalid},
        CommandLineCase{"VersionAndMore", {"--version", "x"}, CommandLineAction::Invalid},
        CommandLineCase{"HelpAndEmpty", {"--help", ""}, CommandLineAction::Invalid}));

TEST(CommandLineTextTest, HelpNamesBothOptionsTheUsageAndTheTerminal) {
    const std::string help = HelpText();
    EXPECT_THAT(help, ::testing::HasSubstr(std::string(UsageText())));
    // The blanks are part of what is sought: each option must be set in by two blanks and followed
    // by another, as in a list entry.
    for (std::string_view needed : {"  --help ", "  --version ", "80x25", "UTF-8", "médico"}) {
        EXPECT_THAT(help, ::testing::HasSubstr(std::string(needed)));
    }
    EXPECT_EQ(help.back(), '\n');
}

TEST(CommandLineTextTest, UsageIsOneLineNamingBothOptions) {
    const std::string_view usage = UsageText();
    // The first newline must be the last character, so no second line can follow. An empty text
    // would pass here, as npos equals 0 - 1 in size_t, but the next check refuses it.
    EXPECT_EQ(usage.find('\n'), usage.size() - 1);
    EXPECT_THAT(std::string(usage), ::testing::MatchesRegex("Uso: zelvoria .*--help.*--version.*\n"));
}

TEST(CommandLineTextTest, VersionIsTheProgramNameAndTheProjectVersion) {
    // The pattern must match the whole string, so a version with a suffix or only two numbers
    // fails.
    EXPECT_THAT(std::string(kVersion), ::testing::MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+"));
    EXPECT_EQ(VersionText(), "zelvoria " + std::string(kVersion) + "\n");
}

}  // namespace
}  // namespace zelvoria
