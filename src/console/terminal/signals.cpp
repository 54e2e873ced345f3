#include "console/terminal/signals.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/native/watched_signals.hpp"

namespace zelvoria {
namespace {

// The watched signals are blocked on every thread and taken from a signalfd; the handlers stay
// for a thread that unblocks them (a library's, say) and may run there, so the flags are atomics.
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<int> interruptSeen{0};
std::atomic<int> terminateSignal{0};
std::atomic<int> suspendSeen{0};
std::atomic<int> resumedSeen{0};
std::atomic<int> resizedSeen{0};
std::atomic<int> anySeen{0};
int wakePipe[2] = {-1, -1};
int blockedSignals = -1;  // the signalfd of the signals blocked on every thread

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

std::atomic<int>& FlagOf(int signal) {
    switch (signal) {
    case SIGINT: return interruptSeen;
    case SIGTSTP: return suspendSeen;
    case SIGCONT: return resumedSeen;
    case SIGWINCH: return resizedSeen;
    default: return terminateSignal;  // every other signal that ends the process
    }
}

int FlagValue(int signal) {
    return &FlagOf(signal) == &terminateSignal ? signal : 1;
}

void OnSignal(int signal) { Note(FlagOf(signal), FlagValue(signal)); }

// The blocked signals waiting on the signalfd, noted as a handler would note them (the descriptor
// itself stays readable while any wait, so no byte is needed).
void TakeBlocked() {
    if (blockedSignals < 0) return;
    signalfd_siginfo infos[8];
    for (;;) {
        const ssize_t got = read(blockedSignals, infos, sizeof infos);
        if (got < static_cast<ssize_t>(sizeof infos[0])) break;
        for (std::size_t i = 0; i < static_cast<std::size_t>(got) / sizeof infos[0]; ++i) {
            const int signal = static_cast<int>(infos[i].ssi_signo);
            FlagOf(signal).store(FlagValue(signal), std::memory_order_relaxed);
            anySeen.store(1, std::memory_order_release);
        }
    }
}

// Only async-signal-safe calls: tcsetattr, write, raise. SA_RESETHAND has already put the default
// action back, so the signal raised again (or the faulting instruction run again) ends the process
// as it would have without us.
void OnCrash(int signal) {
    if (crashArmed.load(std::memory_order_acquire) != 0) {
        tcsetattr(crashFd, TCSANOW, &crashModes);
        // Cleared before the alternate screen is left, so a terminal that ignores it is clean too.
        static constexpr char kReset[] = "\033[?25h\033[0m\033[2J\033[?1049l";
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

    // Blocked here, before the program starts any thread, so that every thread it starts blocks
    // them too and no signal is ever delivered asynchronously: each waits in the kernel until a
    // wait of this thread reads it. Where no signalfd can be made, the handlers take them.
    const sigset_t logicSignals = LogicThreadSignals();
    blockedSignals = signalfd(-1, &logicSignals, SFD_NONBLOCK | SFD_CLOEXEC);
    if (blockedSignals >= 0) pthread_sigmask(SIG_BLOCK, &logicSignals, &maskBefore_);
}

SignalWatch::~SignalWatch() {
    if (blockedSignals >= 0) {
        // A signal that came as the run ended is dropped, as a noted one would be.
        TakeBlocked();
        close(blockedSignals);
        blockedSignals = -1;
        pthread_sigmask(SIG_SETMASK, &maskBefore_, nullptr);
    }
    for (int signal : WatchedSignals()) sigaction(signal, &previous_[signal], nullptr);
    crashArmed.store(0, std::memory_order_release);
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

int SignalWatch::WakeFd() const { return wakePipe[0]; }

int SignalWatch::BlockedFd() const { return blockedSignals; }

bool SignalWatch::Pending() const {
    TakeBlocked();
    return anySeen.load(std::memory_order_acquire) != 0;
}

SignalEvents SignalWatch::Take() {
    // Empty the pipe before reading the flags: a signal coming in between leaves its byte, and
    // the next wait wakes for it.
    anySeen.store(0, std::memory_order_relaxed);
    TakeBlocked();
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
