/*
 * Finds the richest colour claim in a table of environment variables, then turns that claim into
 * description names to try. The second function takes the first one's result for the same terminal
 * type; neither keeps state, and variables are read only through the lookup passed in.
 */
#include "console/terminal/environment_colors.hpp"

#include <algorithm>

namespace zelvoria {
namespace {

struct EnvironmentFact {
    const char* variable;
    const char* value;  // null: any value that is not empty
    ClaimedColors says;
};

constexpr EnvironmentFact kFacts[] = {
    {"COLORTERM", "truecolor", ClaimedColors::Direct},  // the common way to say direct colour
    {"COLORTERM", "24bit", ClaimedColors::Direct},
    {"XTERM_VERSION", nullptr, ClaimedColors::Xterm256},    // xterm
    {"MLTERM", nullptr, ClaimedColors::Xterm256},           // mlterm
    {"VTE_VERSION", nullptr, ClaimedColors::Xterm256},      // GNOME Terminal, xfce4-terminal, Tilix
    {"KONSOLE_VERSION", nullptr, ClaimedColors::Xterm256},  // Konsole
    {"KITTY_WINDOW_ID", nullptr, ClaimedColors::Xterm256},  // kitty
};

constexpr std::string_view kMultiplexers[] = {"screen", "tmux"};

bool Holds(const EnvironmentFact& fact, const EnvironmentLookup& lookup) {
    const char* value = lookup(fact.variable);
    // A variable set to an empty string counts as not set.
    if (value == nullptr || *value == '\0') return false;
    return fact.value == nullptr || std::string_view(value) == fact.value;
}

}  // namespace

ClaimedColors ColorsClaimedByEnvironment(std::string_view term, const EnvironmentLookup& lookup) {
    for (std::string_view multiplexer : kMultiplexers) {
        // A prefix match, so "screen-256color" and "tmux-256color" stop here too.
        if (term.starts_with(multiplexer)) return ClaimedColors::None;
    }
    ClaimedColors claimed = ClaimedColors::None;
    for (const EnvironmentFact& fact : kFacts) {
        // Relies on ClaimedColors being declared from poorest to richest: COLORTERM=truecolor
        // beside VTE_VERSION stays Direct, whatever the table's order.
        if (Holds(fact, lookup)) claimed = std::max(claimed, fact.says);
    }
    return claimed;
}

std::vector<std::string> RicherDescriptions(std::string_view term, ClaimedColors claimed) {
    std::vector<std::string> names;
    if (term.empty()) return names;
    // Direct yields both names, "xterm-direct" before "xterm-256color".
    if (claimed == ClaimedColors::Direct) names.push_back(std::string(term) + "-direct");
    if (claimed != ClaimedColors::None) names.push_back(std::string(term) + "-256color");
    return names;
}

}  // namespace zelvoria
