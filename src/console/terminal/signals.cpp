#include "console/terminal/signals.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/watched_signals.hpp"

namespace zelvoria {
namespace {

// Handlers may run on any thread (the audio output has its own), so the flags are atomics.
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<int> interruptSeen{0};
std::atomic<int> terminateSignal{0};
std::atomic<int> suspendSeen{0};
std::atomic<int> resumedSeen{0};
std::atomic<int> resizedSeen{0};
std::atomic<int> anySeen{0};
int wakePipe[2] = {-1, -1};

// What a crash puts back. Written before `crashArmed` is set, read only after.
termios crashModes{};
int crashFd = -1;
std::atomic<int> crashArmed{0};

void Note(std::atomic<int>& flag, int value) {
    flag.store(value, std::memory_order_relaxed);
    const int savedErrno = errno;
    const char byte = 1;
    // The byte goes before the flag that says to drain it: a handler on another thread could
    // otherwise leave a byte behind after the drain, and every later wait would wake at once.
    // A full pipe already wakes the waiter; nothing to do about a failed write.
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    anySeen.store(1, std::memory_order_release);
    errno = savedErrno;
}

void OnSignal(int signal) {
    switch (signal) {
    case SIGINT: Note(interruptSeen, 1); break;
    case SIGTSTP: Note(suspendSeen, 1); break;
    case SIGCONT: Note(resumedSeen, 1); break;
    case SIGWINCH: Note(resizedSeen, 1); break;
    default: Note(terminateSignal, signal); break;  // every other signal that ends the process
    }
}

// Only async-signal-safe calls: tcsetattr, write, raise. SA_RESETHAND has already put the default
// action back, so the signal raised again (or the faulting instruction run again) ends the process
// as it would have without us.
void OnCrash(int signal) {
    if (crashArmed.load(std::memory_order_acquire) != 0) {
        tcsetattr(crashFd, TCSANOW, &crashModes);
        static constexpr char kReset[] = "\033[?25h\033[0m\033[?1049l";
        [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
    }
    raise(signal);
}

}  // namespace

SignalWatch::SignalWatch(int fd, const termios& original) {
    if (pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("no se puede crear el canal de las señales: ") + std::strerror(errno));
    }
    crashModes = original;
    crashFd = fd;
    crashArmed.store(1, std::memory_order_release);
    for (std::atomic<int>* flag : {&interruptSeen, &terminateSignal, &suspendSeen, &resumedSeen, &resizedSeen, &anySeen}) {
        flag->store(0);
    }

    // A stack of its own for the crash handler, so a stack overflow still gives the terminal back.
    static char crashStack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = crashStack;
    alternate.ss_size = sizeof crashStack;
    sigaltstack(&alternate, nullptr);

    for (int signal : WatchedSignals()) {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        if (IsCrashSignal(signal)) {
            action.sa_handler = OnCrash;
            action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
        } else {
            action.sa_handler = OnSignal;
            action.sa_flags = SA_RESTART;
        }
        sigaction(signal, &action, &previous_[signal]);
    }
}

SignalWatch::~SignalWatch() {
    for (int signal : WatchedSignals()) sigaction(signal, &previous_[signal], nullptr);
    crashArmed.store(0, std::memory_order_release);
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

int SignalWatch::WakeFd() const { return wakePipe[0]; }

bool SignalWatch::Pending() const { return anySeen.load(std::memory_order_acquire) != 0; }

SignalEvents SignalWatch::Take() {
    // Empty the pipe before reading the flags: a signal coming in between leaves its byte, and
    // the next wait wakes for it.
    anySeen.store(0, std::memory_order_relaxed);
    char buffer[64];
    while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
    SignalEvents events;
    events.interrupt = interruptSeen.exchange(0, std::memory_order_acq_rel) != 0;
    events.terminate = terminateSignal.exchange(0, std::memory_order_acq_rel);
    events.suspend = suspendSeen.exchange(0, std::memory_order_acq_rel) != 0;
    events.resumed = resumedSeen.exchange(0, std::memory_order_acq_rel) != 0;
    events.resized = resizedSeen.exchange(0, std::memory_order_acq_rel) != 0;
    return events;
}

void SignalWatch::StopProcess() {
    struct sigaction defaultAction {};
    struct sigaction ours {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(SIGTSTP, &defaultAction, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigset_t before;
    pthread_sigmask(SIG_UNBLOCK, &tstp, &before);
    raise(SIGTSTP);  // the process stops here until SIGCONT
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
}

TerminalOutputFromBackground::TerminalOutputFromBackground() {
    // A blocked SIGTTOU lets the write or tcsetattr through rather than stopping the process.
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &before_);
}

TerminalOutputFromBackground::~TerminalOutputFromBackground() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void EndBySignal(int signal) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signal, &defaultAction, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);  // not reached: the signal's default action ends the process
}

}  // namespace zelvoria
