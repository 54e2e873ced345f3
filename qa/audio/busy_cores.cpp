/*
 * Forks one spinning child for each core to be loaded and keeps the PIDs, which the destructor
 * kills and reaps. The number comes from the affinity mask, or from the hardware count if the mask
 * cannot be read.
 */
#include "busy_cores.hpp"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace zelvoria {

unsigned BusyCores::UsableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::thread::hardware_concurrency();
}

BusyCores::BusyCores(unsigned leftFree) {
    const unsigned cores = UsableCores();
    const unsigned count = cores > leftFree ? cores - leftFree : 0;
    const pid_t parent = getpid();
    for (unsigned i = 0; i < count; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // Gone with the caller, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // A parent that died before the prctl call would send no death signal any more; a
            // changed parent PID reveals that case.
            if (getppid() != parent) _exit(0);
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1;
        }
        if (child > 0) children_.push_back(child);
    }
}

BusyCores::~BusyCores() {
    for (const pid_t child : children_) kill(child, SIGKILL);
    for (const pid_t child : children_) waitpid(child, nullptr, 0);
}

}  // namespace zelvoria
