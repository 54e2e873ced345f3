#include "console/terminal/start_limits.hpp"

#include <pthread.h>
#include <sys/resource.h>

#include <cstdio>

#include "console/native/address_space.hpp"

namespace zelvoria {
namespace {

constexpr std::size_t kPageBytes = 4096;
// Touched below this function's frame: half the stack needed, the rest being the environment,
// the arguments and the frames above.
constexpr std::size_t kStackTouchedBytes = kStackNeededBytes / 2;

// Grows the stack by touching each page of a block on it; a stack grown stays grown, so a limit
// on memory met later can no longer fault there.
[[gnu::noinline]] void GrowStack() {
    unsigned char block[kStackTouchedBytes];
    for (std::size_t at = 0; at < kStackTouchedBytes; at += kPageBytes) block[at] = 0;
    // Kept by the compiler: the block's address escapes into an empty asm.
    asm volatile("" : : "r"(block) : "memory");
}

bool Below(rlim_t limit, std::size_t bytes) { return limit != RLIM_INFINITY && limit < bytes; }

}  // namespace

const char* SecureStartResources() {
    rlimit stack{};
    if (getrlimit(RLIMIT_STACK, &stack) == 0 && Below(stack.rlim_cur, kStackNeededBytes)) {
        if (Below(stack.rlim_max, kStackNeededBytes)) {
            static char line[96];
            std::snprintf(line, sizeof line, "la pila es demasiado pequeña: hacen falta %zu KB (ulimit -s)",
                          kStackNeededBytes / 1024);
            return line;
        }
        stack.rlim_cur = kStackNeededBytes;
        if (setrlimit(RLIMIT_STACK, &stack) != 0) return "no se puede agrandar la pila (ulimit -s)";
        // The threads' default size was taken from the limit before it was raised.
        pthread_attr_t threads;
        if (pthread_getattr_default_np(&threads) == 0) {
            std::size_t size = 0;
            if (pthread_attr_getstacksize(&threads, &size) == 0 && size < kStackNeededBytes &&
                pthread_attr_setstacksize(&threads, kStackNeededBytes) == 0) {
                pthread_setattr_default_np(&threads);
            }
            pthread_attr_destroy(&threads);
        }
    }
    if (!AddressSpaceFree(kStackNeededBytes + kStartMemoryBytes)) return kNotEnoughMemoryLine;
    GrowStack();
    return nullptr;
}

}  // namespace zelvoria
