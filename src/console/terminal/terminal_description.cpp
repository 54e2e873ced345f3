#include "console/terminal/terminal_description.hpp"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <unistd.h>

#include <cerrno>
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

// What the description `type` (TERM's when null) says, or nothing when there is none (or it could
// not be read for want of memory: `outOfMemory`).
std::optional<Abilities> LookUp(const char* type, bool& outOfMemory) {
    TERMINAL* const before = cur_term;
    int error = 0;
    errno = 0;
    if (setupterm(type, STDOUT_FILENO, &error) != OK) {
        // ncurses says only "not found"; the allocation that failed on the way left its errno.
        outOfMemory = errno == ENOMEM;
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
    bool outOfMemory = false;
    const auto own = LookUp(nullptr, outOfMemory);
    if (!own) {
        if (outOfMemory) choice.description = TerminalDescription::NoMemory;
        return choice;
    }
    if (!own->placesText) {
        choice.description = TerminalDescription::CannotPlaceText;
        return choice;
    }
    choice.description = TerminalDescription::Usable;
    if (own->colors >= 256) return choice;
    const ClaimedColors claimed = ColorsClaimedByEnvironment(choice.type, [](const char* name) { return std::getenv(name); });
    for (const std::string& richer : RicherDescriptions(choice.type, claimed)) {
        const auto abilities = LookUp(richer.c_str(), outOfMemory);
        if (abilities && abilities->placesText && abilities->colors >= 256) {
            choice.type = richer;
            break;
        }
    }
    return choice;
}

}  // namespace zelvoria
