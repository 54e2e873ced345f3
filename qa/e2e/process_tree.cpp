/*
 * Takes its answers from the text files under /proc, reading them afresh on each call, so an
 * answer can be out of date as soon as it is returned. Processes may end between being listed and
 * being read; an entry that can't be opened is left out or gives a neutral value, not an error.
 * The search for a descendant works on one list of processes joined by their parent ids, while the
 * other readings go straight to a given pid.
 */
#include "process_tree.hpp"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zelvoria::e2e {

namespace {

struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    std::string name;
    char state = '?';
};

std::optional<ProcessEntry> ReadEntry(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // "pid (name) state parent ...": the name may hold spaces and parentheses of its own.
    const auto open = line.find('(');
    // Searching from the end finds the parenthesis that closes the name: in "7 (a) b) S 1" the
    // name is "a) b", and the state begins two characters after that parenthesis.
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) return std::nullopt;
    ProcessEntry entry;
    entry.pid = pid;
    entry.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    rest >> entry.state >> entry.parent;
    return entry;
}

std::vector<ProcessEntry> AllProcesses() {
    std::vector<ProcessEntry> processes;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return processes;
    while (const dirent* item = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(item->d_name, &end, 10);
        // Keeps only names that are numbers to their last character: "self" converts nothing, and
        // a name with a tail leaves end short of the terminator.
        if (end == item->d_name || *end != '\0') continue;
        if (auto entry = ReadEntry(static_cast<pid_t>(pid))) processes.push_back(*entry);
    }
    closedir(proc);
    return processes;
}

}  // namespace

std::optional<pid_t> FindDescendant(pid_t ancestor, std::string_view name) {
    const std::vector<ProcessEntry> processes = AllProcesses();
    std::set<pid_t> under{ancestor};
    // Parents before children is not guaranteed: go round until nothing more joins.
    for (bool grew = true; grew;) {
        grew = false;
        for (const ProcessEntry& entry : processes) {
            // insert reports true only for a pid not yet in the set, so every further round needs
            // a new member and the loop must end. If 30 (child of 20) is listed before 20 (child
            // of 10), the first round from 10 adds 20 and the second adds 30.
            if (under.count(entry.parent) != 0 && under.insert(entry.pid).second) grew = true;
        }
    }
    for (const ProcessEntry& entry : processes) {
        // The ancestor itself never counts, even if its name matches. The kernel keeps at most 15
        // bytes of a program's command name here, so a longer `name` finds nothing.
        if (entry.pid != ancestor && under.count(entry.pid) != 0 && entry.name == name) return entry.pid;
    }
    return std::nullopt;
}

long ProcessorTicks(pid_t pid) {
    const std::string id = std::to_string(pid);
    // The main thread's id equals the pid, and its file under task counts that thread alone;
    // /proc/PID/stat would add up all the threads.
    std::ifstream stat("/proc/" + id + "/task/" + id + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    // A process that is gone leaves the line empty, which gives 0 ticks.
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));  // past the command name: field 3 on
    std::string field;
    long ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index == 14 || index == 15) ticks += std::stol(field);  // utime, stime
    }
    return ticks;
}

char ProcessState(pid_t pid) {
    const auto entry = ReadEntry(pid);
    return entry ? entry->state : '?';
}


std::string DescribeThreads(pid_t pid) {
    const std::string process = "/proc/" + std::to_string(pid);
    std::ostringstream out;
    std::string line;
    std::ifstream shared(process + "/status");
    while (std::getline(shared, line)) {
        // These masks belong to the process as a whole; the ones each thread has for itself are
        // read from its own status file below.
        if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigIgn:", 0) == 0 || line.rfind("SigCgt:", 0) == 0) {
            out << line << "\n";
        }
    }
    DIR* dir = opendir((process + "/task").c_str());
    if (dir == nullptr) return out.str();
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = process + "/task/" + entry->d_name;
        std::ifstream wchan(task + "/wchan");
        std::string sleepsIn;
        std::getline(wchan, sleepsIn);
        out << "thread " << entry->d_name << " in " << sleepsIn;
        std::ifstream status(task + "/status");
        while (std::getline(status, line)) {
            if (line.rfind("State:", 0) == 0 || line.rfind("SigPnd:", 0) == 0 || line.rfind("SigBlk:", 0) == 0) {
                out << "; " << line;
            }
        }
        out << "\n";
    }
    closedir(dir);
    return out.str();
}

}  // namespace zelvoria::e2e
