#include "console/audio/real_time_priority.hpp"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>

namespace zelvoria {

namespace {

// PipeWire's and PulseAudio's own real-time threads ask for 20 and 5 (rtkit's usual ceiling);
// a client's feeder below the servers' mixing threads but above normal ones.
constexpr int kAudioThreadPriority = 10;

}  // namespace

void AskRealTimeForThisThread() {
    int priority = std::max(sched_get_priority_min(SCHED_FIFO), kAudioThreadPriority);
    // An unprivileged process may take SCHED_FIFO up to its soft RLIMIT_RTPRIO; a privileged one
    // (CAP_SYS_NICE) any priority, whatever the limit says.
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0) {
        priority = std::min(priority, static_cast<int>(limit.rlim_cur));
    }
    sched_param param{};
    param.sched_priority = priority;
    pthread_setschedparam(pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &param);
}

}  // namespace zelvoria
