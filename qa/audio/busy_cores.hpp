#pragma once
// Busy loops on the machine's other cores, as a laptop building software has them: child
// processes that spin at the caller's own priority, each ended by its PID when this object goes,
// and by the kernel should the caller die first.

#include <sys/types.h>

#include <vector>

namespace zelvoria {

class BusyCores {
public:
    // Spins on all but `leftFree` of the cores this process may run on (none when it has no
    // more): a run confined to two cores, as a small machine or a container has it, gets no loops.
    explicit BusyCores(unsigned leftFree);
    ~BusyCores();
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

    unsigned Count() const { return static_cast<unsigned>(children_.size()); }

    // The cores this process may run on, which a confined run has fewer of than the machine.
    static unsigned UsableCores();

private:
    std::vector<pid_t> children_;
};

}  // namespace zelvoria
