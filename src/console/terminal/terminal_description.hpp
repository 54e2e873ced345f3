#pragma once
// What the terminal description that TERM names says before ncurses is started on it: whether
// there is one, whether it can place text at all, and which description to start ncurses on.
// Looked up apart because ncurses leaks what it had set up when it is started on a terminal type
// it does not know.

#include <string>

namespace zelvoria {

enum class TerminalDescription {
    Usable,
    Missing,          // no description of this terminal type
    CannotPlaceText,  // no cursor addressing or no clearing (TERM=dumb)
    NoMemory,         // the description could not be read for want of memory
};

struct TerminalChoice {
    TerminalDescription description = TerminalDescription::Missing;
    // The description to start ncurses on: TERM's own, or, where that one has fewer than 256
    // colours and the environment says the terminal has more, the same terminal's description
    // with them ("xterm-256color" for TERM=xterm in xterm), when there is one.
    std::string type;
};

// Looks up the descriptions for standard output, leaving nothing set up behind.
TerminalChoice ChooseTerminal();

}  // namespace zelvoria
