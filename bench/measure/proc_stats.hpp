#pragma once
// What the kernel accounts for a running process, from /proc: processor time, context switches
// of its first thread (the program's logic) and of all its threads, and memory.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace zelvoria::bench {

struct ProcessAccount {
    double cpuSeconds = 0;              // utime + stime of the whole process, /proc/PID/stat
    double runSeconds = 0;              // time on a processor of all threads, nanosecond schedstat
    std::int64_t logicWakeups = 0;      // voluntary context switches of the first thread
    std::int64_t allWakeups = 0;        // voluntary context switches of every thread
    int threads = 0;
};

ProcessAccount ReadAccount(pid_t pid);

// A "Vm...:" field of /proc/PID/status in kB (VmHWM: peak resident memory); -1 if absent.
std::int64_t StatusKilobytes(pid_t pid, const std::string& field);

}  // namespace zelvoria::bench
