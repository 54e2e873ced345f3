#pragma once
// The signals a terminal program lives with. Their handlers only note the signal and write a
// byte to a pipe that every wait watches, so the program acts on them at its next poll, wait or
// screen update, and a blocked wait wakes at once. Crashes are the exception: their handler puts
// the terminal's modes back and resets the display there and then, and the crash goes on.

#include <csignal>
#include <iterator>
#include <termios.h>

namespace zelvoria {

struct SignalEvents {
    bool interrupt = false;  // SIGINT: Ctrl+C
    int terminate = 0;       // SIGTERM, SIGHUP or SIGQUIT: its number
    bool suspend = false;    // SIGTSTP: Ctrl+Z
    bool resumed = false;    // SIGCONT
    bool resized = false;    // SIGWINCH
};

class SignalWatch {
public:
    // Installs the handlers, and on a crash puts `original` back on terminal `fd`.
    // std::runtime_error when the pipe cannot be made.
    SignalWatch(int fd, const termios& original);
    // Puts the previous handlers back.
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Readable whenever a signal has come since the last Take.
    int WakeFd() const;
    // Whether a signal has come since the last Take; cheap.
    bool Pending() const;
    // The signals come since the last Take.
    SignalEvents Take();

    // Stops the process as Ctrl+Z would without the program, and returns once it is continued.
    void StopProcess();

private:
    static constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH,
                                       SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
    struct sigaction previous_[std::size(kWatched)]{};
};

}  // namespace zelvoria
