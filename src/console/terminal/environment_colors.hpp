#pragma once
// What the environment says about the terminal's colours. Many emulators show 256 colours, or
// any colour, whatever the description that TERM names says (Debian's xterm and mlterm set
// TERM=xterm and TERM=mlterm, descriptions of 8 colours), and say what they are in variables of
// their own. The facts that count are stated once, here.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvoria {

enum class ClaimedColors {
    None,      // the environment says nothing more than the description
    Xterm256,  // the xterm 256-colour palette
    Direct,    // any colour, as its red, green and blue
};

// Reads one environment variable: its value, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The richest colours the environment claims for terminal type `term`. Nothing inside a terminal
// multiplexer (TERM=screen..., tmux...): the variables it passes on describe the terminal it runs
// in, not the multiplexer the program talks to.
ClaimedColors ColorsClaimedByEnvironment(std::string_view term, const EnvironmentLookup& lookup);

// The descriptions of the same terminal with those colours, to try in this order instead of
// `term`'s own (the terminfo convention: "xterm-direct", "xterm-256color").
std::vector<std::string> RicherDescriptions(std::string_view term, ClaimedColors claimed);

}  // namespace zelvoria
