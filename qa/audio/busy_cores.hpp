#pragma once
// Busy loops on the machine's other cores, as a laptop building software has them: child
// processes that spin at the caller's own priority, each ended by its PID when this object goes,
// and by the kernel should the caller die first.

#include <sys/types.h>

#include <vector>

namespace zelvoria {

class BusyCores {
public:
    // Spins on all but `leftFree` of the machine's cores (none when it has no more).
    explicit BusyCores(unsigned leftFree);
    ~BusyCores();
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

    unsigned Count() const { return static_cast<unsigned>(children_.size()); }

private:
    std::vector<pid_t> children_;
};

}  // namespace zelvoria
