#pragma once
// A private sound server stopped with SIGSTOP (it never answers again, as a hung server), and
// continued however the test ends: a stopped server would hold its script's end.

#include <signal.h>
#include <sys/types.h>

namespace zelvoria {

class StoppedServer {
public:
    explicit StoppedServer(pid_t pid) : pid_(pid) { kill(pid_, SIGSTOP); }
    ~StoppedServer() { kill(pid_, SIGCONT); }
    StoppedServer(const StoppedServer&) = delete;
    StoppedServer& operator=(const StoppedServer&) = delete;

private:
    pid_t pid_;
};

}  // namespace zelvoria
