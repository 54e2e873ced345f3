#pragma once
// Whether this much address space is free now: asked for and given back at once, touching no
// memory. What a start or the sound system checks before code that cannot survive a failed
// allocation (ncurses' stack, the sound libraries' threads and pools) runs under a tight limit.

#include <sys/mman.h>

#include <cstddef>

namespace zelvoria {

inline bool AddressSpaceFree(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return false;
    munmap(block, bytes);
    return true;
}

}  // namespace zelvoria
