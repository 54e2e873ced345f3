#pragma once
// What the terminal description that TERM names says before ncurses is started on it: whether
// there is one, and whether it can place text at all. Looked up apart because ncurses leaks what
// it had set up when it is started on a terminal type it does not know.

namespace zelvoria {

enum class TerminalDescription {
    Usable,
    Missing,          // no description of this terminal type
    CannotPlaceText,  // no cursor addressing or no clearing (TERM=dumb)
};

// Looks up the description for standard output, leaving nothing set up behind.
TerminalDescription DescribeTerminal();

}  // namespace zelvoria
