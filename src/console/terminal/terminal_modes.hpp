#pragma once
// The terminal driver's modes: the ones found at start, kept to be put back exactly, and the ones
// the program runs in (keys one by one, no echo, Ctrl+C and Ctrl+Z still signals where the terminal
// is the process's controlling one).

#include <termios.h>

namespace zelvoria {

// `base` changed for the program: non-canonical, no echo, no flow control, no translation of
// CR and NL on input, Ctrl+V and Ctrl+O passed as keys, signal keys kept but without flushing,
// reads returning on the first byte. Output settings are left as they are. On a terminal that is
// not the process's controlling one (`controlling` false: started under setsid, say) a signal key
// would signal another session: there the keys come in as bytes, Ctrl+C's 0x03 the break itself.
termios ProgramModes(termios base, bool controlling);

// Whether terminal `fd` is the controlling terminal of this process's session.
bool IsControllingTerminal(int fd);

class TerminalModes {
public:
    // Saves the modes of `fd`; std::runtime_error if it is not a terminal.
    explicit TerminalModes(int fd);
    ~TerminalModes() { Restore(); }
    TerminalModes(const TerminalModes&) = delete;
    TerminalModes& operator=(const TerminalModes&) = delete;

    // Switches the terminal to ProgramModes of its modes at the first call (as ncurses set them
    // up), and to exactly those again at every later call, whatever was done meanwhile.
    void ApplyProgramModes();
    // Puts back the modes found at start.
    void Restore();

    int Fd() const { return fd_; }
    const termios& Original() const { return original_; }

private:
    int fd_;
    termios original_{};
    termios program_{};
    bool programKnown_ = false;
    bool controlling_ = true;
};

}  // namespace zelvoria
