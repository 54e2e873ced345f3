#pragma once
// Hands scheduled tones from the program's thread to the audio callback without locks: one
// producer, one consumer, fixed capacity, nothing allocated after construction. The consumer
// may look at the tones it has not taken yet, in order, before popping them.

#include <array>
#include <atomic>
#include <cstddef>

#include "console/tone_timeline.hpp"

namespace zelvoria {

class ToneRing {
public:
    static constexpr std::size_t kCapacity = 1024;  // the timeline never has more than 3 unfinished

    // Producer side. False when the ring is full (the tone is then dropped by the caller).
    bool Push(const ScheduledTone& tone) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == kCapacity) return false;
        slots_[tail % kCapacity] = tone;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: the index-th tone not yet popped, or nullptr.
    const ScheduledTone* Peek(std::size_t index = 0) const {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (tail_.load(std::memory_order_acquire) - head <= index) return nullptr;
        return &slots_[(head + index) % kCapacity];
    }
    // Consumer side: drops the first tone; only after Peek() returned one.
    void Pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
    std::array<ScheduledTone, kCapacity> slots_{};
    // Free-running counts; the difference is the fill. Kept on separate cache lines so the two
    // threads do not bounce one line between them.
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
};

}  // namespace zelvoria
