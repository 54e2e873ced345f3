/*
 * Builds the list of watched signals and, from it, the mask that a scoped guard blocks on the
 * calling thread until its destructor runs.
 */
#include "console/native/watched_signals.hpp"

#include <pthread.h>

#include <iterator>

namespace zelvoria {

bool IsCrashSignal(int signal) {
    for (int crash : kCrashSignals) {
        if (signal == crash) return true;
    }
    return false;
}

std::vector<int> WatchedSignals() {
    std::vector<int> watched = {SIGINT,  SIGTERM,  SIGHUP,   SIGQUIT,   SIGTSTP, SIGCONT, SIGWINCH,
                                SIGUSR1, SIGUSR2,  SIGALRM,  SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,
                                SIGTRAP, SIGSYS,   SIGPWR,   SIGSTKFLT, SIGPIPE, SIGIO};
    // The C library settles the real-time range at run time, so these are appended by a loop.
    for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) watched.push_back(realTime);
    watched.insert(watched.end(), std::begin(kCrashSignals), std::end(kCrashSignals));
    return watched;
}

sigset_t LogicThreadSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : WatchedSignals()) {
        if (!IsCrashSignal(signal)) sigaddset(&set, signal);
    }
    return set;
}

LogicThreadSignalsBlocked::LogicThreadSignalsBlocked() {
    const sigset_t blocked = LogicThreadSignals();
    pthread_sigmask(SIG_BLOCK, &blocked, &before_);
}

// Setting the saved mask whole, rather than unblocking the set, keeps blocked a signal that was
// already blocked before the guard.
LogicThreadSignalsBlocked::~LogicThreadSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace zelvoria
