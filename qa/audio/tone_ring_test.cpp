// The ring between the program's thread and the audio callback, under two real threads (run it
// under ThreadSanitizer too): every tone arrives once, in order, intact, and look-ahead agrees.

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "console/sound/tone_ring.hpp"

namespace zelvoria {
namespace {

ScheduledTone NthTone(std::int64_t n) {
    return {{n * 2048}, {n * 2048 + 2048}, static_cast<std::int32_t>(37 + n % 30000)};
}

TEST(ToneRing, DeliversEveryToneOnceInOrderAcrossThreads) {
    constexpr std::int64_t kTones = 300'000;
    auto ring = std::make_unique<ToneRing>();
    std::thread producer([&] {
        for (std::int64_t n = 0; n < kTones; ++n) {
            while (!ring->Push(NthTone(n))) std::this_thread::yield();
        }
    });
    std::int64_t next = 0;
    std::int64_t mismatches = 0;
    while (next < kTones) {
        const ScheduledTone* first = ring->Peek();
        if (first == nullptr) {
            std::this_thread::yield();
            continue;
        }
        if (!(*first == NthTone(next))) ++mismatches;
        if (const ScheduledTone* second = ring->Peek(1); second != nullptr && !(*second == NthTone(next + 1))) {
            ++mismatches;
        }
        ring->Pop();
        ++next;
    }
    producer.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ring->Peek(), nullptr);
}

TEST(ToneRing, RefusesToneWhenFullAndTakesOneAgainAfterPop) {
    auto ring = std::make_unique<ToneRing>();
    for (std::size_t n = 0; n < ToneRing::kCapacity; ++n) ASSERT_TRUE(ring->Push(NthTone(static_cast<std::int64_t>(n))));
    EXPECT_FALSE(ring->Push(NthTone(9999)));
    ring->Pop();
    EXPECT_TRUE(ring->Push(NthTone(9999)));
    EXPECT_EQ(*ring->Peek(ToneRing::kCapacity - 1), NthTone(9999));
}

}  // namespace
}  // namespace zelvoria
