#include "process_tree.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace zelvoria::e2e {

long ProcessorTicks(pid_t pid) {
    const std::string id = std::to_string(pid);
    std::ifstream stat("/proc/" + id + "/task/" + id + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));  // past the command name: field 3 on
    std::string field;
    long ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index == 14 || index == 15) ticks += std::stol(field);  // utime, stime
    }
    return ticks;
}

}  // namespace zelvoria::e2e
