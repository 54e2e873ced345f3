/*
 * Wraps a non-blocking eventfd that is readable from a Raise until the next Clear; both do nothing
 * if the descriptor could not be made.
 */
#include "console/wake_signal.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace zelvoria {

WakeSignal::WakeSignal() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeSignal::~WakeSignal() {
    if (fd_ >= 0) close(fd_);
}

void WakeSignal::Raise() const noexcept {
    if (fd_ < 0) return;
    const std::uint64_t one = 1;
    // A full counter is as good as a raised one.
    [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

void WakeSignal::Clear() const noexcept {
    if (fd_ < 0) return;
    std::uint64_t count = 0;
    // One read takes the whole count back to zero, however many raises it holds.
    [[maybe_unused]] const ssize_t got = read(fd_, &count, sizeof count);
}

}  // namespace zelvoria
