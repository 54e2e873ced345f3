#include "console/terminal/terminal_description.hpp"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#include <unistd.h>

namespace zelvoria {
namespace {

bool HasStringCapability(const char* name) {
    const char* value = tigetstr(name);
    return value != nullptr && value != reinterpret_cast<char*>(-1);
}

}  // namespace

TerminalDescription DescribeTerminal() {
    TERMINAL* const before = cur_term;
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        set_curterm(before);
        return TerminalDescription::Missing;
    }
    // Text that cannot be placed, on a screen that cannot be cleared, would be no screen at all.
    const bool placesText = HasStringCapability("cup") && HasStringCapability("clear");
    del_curterm(set_curterm(before));
    return placesText ? TerminalDescription::Usable : TerminalDescription::CannotPlaceText;
}

}  // namespace zelvoria
