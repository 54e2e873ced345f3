#pragma once
// The signals a terminal program lives with. They are blocked on every thread and read from a
// signalfd that every wait watches, so the program acts on them at its next poll, wait or screen
// update, a blocked wait wakes at once, and none is lost to a thread that sleeps or ends (nor to a
// sanitizer that defers handlers). Their handlers stay for a thread that unblocks them: they only
// note the signal and write a byte to a pipe the waits watch too. Crashes are the exception: their
// handler puts the terminal's modes back and resets the display there and then, and the crash
// goes on.

#include <csignal>
#include <termios.h>

namespace zelvoria {

struct SignalEvents {
    bool interrupt = false;  // SIGINT: Ctrl+C
    int terminate = 0;       // a signal whose default action ends the process: its number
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

    // Readable whenever a handler has noted a signal since the last Take.
    int WakeFd() const;
    // Readable while a blocked signal waits to be taken; -1 where there is none (the handlers
    // then take every signal).
    int BlockedFd() const;
    // Whether a signal has come since the last Take; one non-blocking read.
    bool Pending() const;
    // The signals come since the last Take.
    SignalEvents Take();

    // Stops the process as Ctrl+Z would without the program, and returns once it is continued.
    void StopProcess();

private:
    struct sigaction previous_[NSIG]{};
    sigset_t maskBefore_{};
};

// While one lives, this thread's writes and mode changes on its terminal go through even when
// the shell has already taken the terminal back (a program started from a script is told of
// Ctrl+Z after the script has stopped), instead of stopping the process with SIGTTOU.
class TerminalOutputFromBackground {
public:
    TerminalOutputFromBackground();
    ~TerminalOutputFromBackground();
    TerminalOutputFromBackground(const TerminalOutputFromBackground&) = delete;
    TerminalOutputFromBackground& operator=(const TerminalOutputFromBackground&) = delete;

private:
    sigset_t before_{};
};

// Ends the process by `signal` with its default action, as it would have ended without the
// program, once the terminal has been given back. No core file: the program ended in order and
// there is nothing in it to look at.
[[noreturn]] void EndBySignal(int signal);

}  // namespace zelvoria
