#include "console/terminal/terminal_description.hpp"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "console/terminal/environment_colors.hpp"

namespace zelvoria {
namespace {

bool HasStringCapability(const char* name) {
    const char* value = tigetstr(name);
    return value != nullptr && value != reinterpret_cast<char*>(-1);
}

struct Abilities {
    bool placesText = false;
    int colors = 0;
};

// What the description `type` (TERM's when null) says, or nothing when there is none.
std::optional<Abilities> LookUp(const char* type) {
    TERMINAL* const before = cur_term;
    int error = 0;
    if (setupterm(type, STDOUT_FILENO, &error) != OK) {
        set_curterm(before);
        return std::nullopt;
    }
    // Text that cannot be placed, on a screen that cannot be cleared, would be no screen at all.
    const Abilities abilities{HasStringCapability("cup") && HasStringCapability("clear"), tigetnum("colors")};
    del_curterm(set_curterm(before));
    return abilities;
}

}  // namespace

TerminalChoice ChooseTerminal() {
    const char* term = std::getenv("TERM");
    TerminalChoice choice{TerminalDescription::Missing, term != nullptr ? term : ""};
    const auto own = LookUp(nullptr);
    if (!own) return choice;
    if (!own->placesText) {
        choice.description = TerminalDescription::CannotPlaceText;
        return choice;
    }
    choice.description = TerminalDescription::Usable;
    if (own->colors >= 256) return choice;
    const ClaimedColors claimed = ColorsClaimedByEnvironment(choice.type, [](const char* name) { return std::getenv(name); });
    for (const std::string& richer : RicherDescriptions(choice.type, claimed)) {
        const auto abilities = LookUp(richer.c_str());
        if (abilities && abilities->placesText && abilities->colors >= 256) {
            choice.type = richer;
            break;
        }
    }
    return choice;
}

}  // namespace zelvoria
