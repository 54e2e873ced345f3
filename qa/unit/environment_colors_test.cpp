/*
 * Checks how many colours a terminal is taken to have from its TERM name and environment
 * variables, and which richer terminal descriptions follow from that. The first test feeds made-up
 * environments through a lookup function, so the process's real variables play no part. The second
 * starts from the claim, the value the first one checks, and expects an ordered list of
 * description names.
 */
#include "console/terminal/environment_colors.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zelvoria {
namespace {

// Variables not in the map count as unset, which differs from being present with an empty value.
struct ClaimCase {
    const char* term;
    std::map<std::string, std::string> environment;
    ClaimedColors claimed;
};

TEST(EnvironmentColors, WhatTheEmulatorsSayAboutThemselves) {
    // COLORTERM counts only with the values "truecolor" and "24bit", and then outranks an
    // emulator's own variable: with XTERM_VERSION also set, the claim is still Direct.
    const ClaimCase cases[] = {
        {"xterm", {}, ClaimedColors::None},
        {"xterm", {{"XTERM_VERSION", "XTerm(379)"}}, ClaimedColors::Xterm256},
        {"mlterm", {{"MLTERM", "3.9.3"}}, ClaimedColors::Xterm256},
        {"xterm", {{"VTE_VERSION", "7003"}}, ClaimedColors::Xterm256},
        {"xterm", {{"KONSOLE_VERSION", "221201"}}, ClaimedColors::Xterm256},
        {"xterm", {{"KITTY_WINDOW_ID", "1"}}, ClaimedColors::Xterm256},
        {"xterm", {{"COLORTERM", "truecolor"}}, ClaimedColors::Direct},
        {"xterm", {{"COLORTERM", "24bit"}}, ClaimedColors::Direct},
        {"xterm", {{"COLORTERM", "truecolor"}, {"XTERM_VERSION", "XTerm(379)"}}, ClaimedColors::Direct},
        {"rxvt", {{"COLORTERM", "rxvt-xpm"}}, ClaimedColors::None},  // says nothing of colours
        {"xterm", {{"COLORTERM", "yes"}}, ClaimedColors::None},
        {"xterm", {{"XTERM_VERSION", ""}}, ClaimedColors::None},     // set to nothing
        // A multiplexer passes on the variables of the terminal it runs in.
        {"screen", {{"XTERM_VERSION", "XTerm(379)"}, {"COLORTERM", "truecolor"}}, ClaimedColors::None},
        {"screen.xterm-256color", {{"VTE_VERSION", "7003"}}, ClaimedColors::None},
        {"tmux", {{"COLORTERM", "truecolor"}}, ClaimedColors::None},
    };
    for (const ClaimCase& c : cases) {
        // Answers as getenv does, with a null pointer for an unset name. The returned pointer
        // stays valid because the map in `cases` is not changed during the call.
        const auto lookup = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        std::string environment;
        for (const auto& [name, value] : c.environment) environment += " " + name + "=" + value;
        EXPECT_EQ(ColorsClaimedByEnvironment(c.term, lookup), c.claimed) << "TERM=" << c.term << environment;
    }
}

// The richer descriptions are the same terminal's, direct colour first where it is claimed.
TEST(EnvironmentColors, RicherDescriptionsOfTheSameTerminal) {
    using Names = std::vector<std::string>;
    // A direct claim also lists the 256-colour description, second in order.
    EXPECT_EQ(RicherDescriptions("xterm", ClaimedColors::Direct), (Names{"xterm-direct", "xterm-256color"}));
    EXPECT_EQ(RicherDescriptions("mlterm", ClaimedColors::Xterm256), Names{"mlterm-256color"});
    EXPECT_EQ(RicherDescriptions("xterm", ClaimedColors::None), Names{});
    // Without a terminal name there is nothing to add a suffix to, so even a direct claim gives an
    // empty list.
    EXPECT_EQ(RicherDescriptions("", ClaimedColors::Direct), Names{});
}

}  // namespace
}  // namespace zelvoria
