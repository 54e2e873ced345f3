/*
 * Two sets of modes, the original read at construction and the program's derived at the first
 * successful ApplyProgramModes, are kept and written back whole, so later switches do not depend
 * on what the terminal holds by then.
 */
#include "console/terminal/terminal_modes.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zelvoria {
namespace {

void SetModes(int fd, const termios& modes) {
    // Drain first, so what was written goes out under the modes it was written for.
    while (tcsetattr(fd, TCSADRAIN, &modes) != 0 && errno == EINTR) {
    }
}

}  // namespace

termios ProgramModes(termios base, bool controlling) {
    base.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
    // Otherwise a signal key would also discard typed bytes not yet read and output not yet sent.
    base.c_lflag |= NOFLSH;
    if (controlling) {
        base.c_lflag |= ISIG;
    } else {
        base.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    }
    base.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    base.c_cc[VMIN] = 1;
    base.c_cc[VTIME] = 0;
    return base;
}

bool IsControllingTerminal(int fd) {
    const pid_t session = tcgetsid(fd);
    return session != -1 && session == getsid(0);
}

TerminalModes::TerminalModes(int fd) : fd_(fd), controlling_(IsControllingTerminal(fd)) {
    // A throw here means the destructor does not run, so the still zeroed original_ is not written
    // to the terminal.
    if (tcgetattr(fd_, &original_) != 0) {
        throw std::runtime_error(std::string("no se pueden leer los modos del terminal: ") + std::strerror(errno));
    }
}

void TerminalModes::ApplyProgramModes() {
    if (!programKnown_) {
        termios current{};
        // A failed read leaves programKnown_ false, so the next call tries again.
        if (tcgetattr(fd_, &current) != 0) return;
        program_ = ProgramModes(current, controlling_);
        programKnown_ = true;
    }
    SetModes(fd_, program_);
}

void TerminalModes::Restore() { SetModes(fd_, original_); }

}  // namespace zelvoria
