#pragma once
// While the program owns the terminal, anything a library writes to standard error would land in
// the middle of the screen (the sound libraries print on a lost device, from their own thread,
// with no way to turn it off). Standard error goes to /dev/null for that time and comes back
// before the program's own closing lines are printed.

#include <fcntl.h>
#include <unistd.h>

namespace zelvoria {

class StandardErrorSetAside {
public:
    StandardErrorSetAside() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~StandardErrorSetAside() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StandardErrorSetAside(const StandardErrorSetAside&) = delete;
    StandardErrorSetAside& operator=(const StandardErrorSetAside&) = delete;

private:
    int saved_;
};

}  // namespace zelvoria
