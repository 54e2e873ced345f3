#pragma once
// The signals the program watches, for the terminal platform that handles them and for every
// other thread the program starts: those threads block all of them but the crashes, so that only
// the logic thread takes a signal (a thread busy inside a sound library could hold one back),
// while a fault still reaches the thread that faults.

#include <signal.h>

#include <vector>

namespace zelvoria {

// Their handler runs on the faulting thread, so no thread blocks them.
inline constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

bool IsCrashSignal(int signal);

// Every signal whose default action ends (or stops) the process and which the program does not
// leave alone, the crashes included: without a handler, any of them would leave the terminal raw.
std::vector<int> WatchedSignals();

// The watched signals but the crashes: the ones that only the logic thread takes.
sigset_t LogicThreadSignals();

// While one lives, the calling thread blocks LogicThreadSignals(), so the threads it starts begin
// with them blocked (and so do the threads those start in turn); its own mask is put back at the
// end, and a signal that came meanwhile is taken then.
class LogicThreadSignalsBlocked {
public:
    LogicThreadSignalsBlocked();
    ~LogicThreadSignalsBlocked();
    LogicThreadSignalsBlocked(const LogicThreadSignalsBlocked&) = delete;
    LogicThreadSignalsBlocked& operator=(const LogicThreadSignalsBlocked&) = delete;

private:
    sigset_t before_{};
};

}  // namespace zelvoria
