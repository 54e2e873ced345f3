/*
 * Gathers a process's accounting from text files under /proc, opened afresh on each call.
 * Processor time comes from the stat line, then a walk over the task directory adds up switches
 * and run time thread by thread. The files are read one after another while the process may be
 * running, so the figures do not belong to a single instant.
 */
#include "measure/proc_stats.hpp"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace zelvoria::bench {

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::int64_t StatusNumber(const std::string& status, const std::string& field) {
    // The first match counts: the nonvoluntary switches line contains the same text, and the
    // kernel prints it after the voluntary one.
    const std::size_t at = status.find(field + ":");
    if (at == std::string::npos) return -1;
    // The conversion skips the tab after the colon and stops before a unit such as kB.
    return std::stoll(status.substr(at + field.size() + 1));
}

}  // namespace

ProcessAccount ReadAccount(pid_t pid) {
    ProcessAccount account;
    const std::string base = "/proc/" + std::to_string(pid);

    // Fields 14 and 15 (utime, stime) follow the command name, which is in parentheses.
    const std::string stat = ReadWhole(base + "/stat");
    // The last parenthesis is sought because a command name may itself contain parentheses and
    // spaces.
    const std::size_t close = stat.rfind(')');
    if (close != std::string::npos) {
        // Skipping the parenthesis and the space makes the first word field 3, hence the loop's
        // starting number.
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        std::int64_t utime = 0;
        std::int64_t stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stoll(field);
            if (i == 15) stime = std::stoll(field);
        }
        // Both times are in clock ticks: at 100 ticks a second, 250 ticks give 2.5 s.
        account.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    // On Linux the first thread's id equals the process id, which gives its task directory.
    account.logicWakeups = StatusNumber(ReadWhole(base + "/task/" + std::to_string(pid) + "/status"),
                                        "voluntary_ctxt_switches");
    if (DIR* tasks = opendir((base + "/task").c_str())) {
        while (const dirent* entry = readdir(tasks)) {
            if (entry->d_name[0] == '.') continue;
            const std::string task = base + "/task/" + entry->d_name;
            ++account.threads;
            account.allWakeups += StatusNumber(ReadWhole(task + "/status"), "voluntary_ctxt_switches");
            std::istringstream schedstat(ReadWhole(task + "/schedstat"));
            std::int64_t runNs = 0;
            // The first number is nanoseconds on a processor; if it cannot be read, the thread
            // adds nothing.
            if (schedstat >> runNs) account.runSeconds += static_cast<double>(runNs) / 1e9;
        }
        closedir(tasks);
    }
    return account;
}

std::int64_t StatusKilobytes(pid_t pid, const std::string& field) {
    return StatusNumber(ReadWhole("/proc/" + std::to_string(pid) + "/status"), field);
}

}  // namespace zelvoria::bench
