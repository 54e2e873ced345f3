// When a PipeWire buffer is heard, from the graph's report of its cycle, and when that report
// must not be trusted to place a stretch.

#include <gtest/gtest.h>

#include "console/audio/pipewire_timing.hpp"

namespace zelvoria {
namespace {

constexpr std::int64_t kCycleStart = 1'000'000'000;
constexpr std::int64_t kQuantum = 256;  // 5.333 ms at 48 kHz
constexpr int kBytesPerFrame = 4;       // mono float

TEST(PipeWireTiming, BufferIsHeardAfterTheCycleBeingPlayedAndTheDeviceDelay) {
    const struct Case {
        const char* what;
        GraphTime time;
        std::int64_t calledNs;
        std::int64_t previousNowNs;
        std::int64_t speakerNs;  // when fresh
        std::int64_t deviceDelayNs;
        bool fresh;
    } cases[] = {
        {"a null sink: one cycle after this one starts", {kCycleStart, 1, 48000, 0, 0, 0},
         kCycleStart + 200'000, kCycleStart - 5'333'333, kCycleStart + 5'333'333, 0, true},
        {"a device's delay of 1024 graph frames", {kCycleStart, 1, 48000, 1024, 0, 0},
         kCycleStart + 200'000, kCycleStart - 5'333'333, kCycleStart + 21'333'333 + 5'333'333, 21'333'333, true},
        {"a graph at 44.1 kHz: its delay in its frames, the quantum in the stream's", {kCycleStart, 1, 44100, 441, 0, 0},
         kCycleStart + 200'000, kCycleStart - 5'333'333, kCycleStart + 10'000'000 + 5'333'333, 10'000'000, true},
        {"a buffer still queued ahead of this one", {kCycleStart, 1, 48000, 0, 0, kQuantum * kBytesPerFrame},
         kCycleStart + 200'000, kCycleStart - 5'333'333, kCycleStart + 2 * 5'333'333, 0, true},
        {"a millisecond waiting in the resampler", {kCycleStart, 1, 48000, 0, 48, 0},
         kCycleStart + 200'000, kCycleStart - 5'333'333, kCycleStart + 1'000'000 + 5'333'333, 0, true},
        {"a callback woken almost a cycle late", {kCycleStart, 1, 48000, 0, 0, 0},
         kCycleStart + 5'300'000, kCycleStart - 5'333'333, kCycleStart + 5'333'333, 0, true},
        {"a callback woken more than a cycle late", {kCycleStart, 1, 48000, 0, 0, 0},
         kCycleStart + 5'400'000, kCycleStart - 5'333'333, 0, 0, false},
        {"a report not updated since the last callback", {kCycleStart, 1, 48000, 0, 0, 0},
         kCycleStart + 200'000, kCycleStart, 0, 0, false},
        {"no report yet", {}, kCycleStart + 200'000, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BufferPlacement placement = PlaceBuffer(c.time, kQuantum, kQuantum, kBytesPerFrame, 48000, c.calledNs, c.previousNowNs);
        EXPECT_EQ(placement.fresh, c.fresh);
        if (!c.fresh) continue;
        // To the nanosecond but for the rounding of each part.
        EXPECT_NEAR(static_cast<double>(placement.speakerNs), static_cast<double>(c.speakerNs), 2.0);
        EXPECT_NEAR(static_cast<double>(placement.deviceDelayNs), static_cast<double>(c.deviceDelayNs), 1.0);
    }
}

// The graph asks for each buffer a cycle ahead: when the quantum grows, the buffer filled now (the
// new size) follows the one playing, which is as long as the cycle it was asked for (the old).
TEST(PipeWireTiming, AfterAQuantumChangeTheBufferFollowsTheCycleThatPlaysTheLastOne) {
    const GraphTime time{kCycleStart, 1, 48000, 0, 0, 0};
    const BufferPlacement grown = PlaceBuffer(time, 2048, kQuantum, kBytesPerFrame, 48000, kCycleStart + 200'000,
                                              kCycleStart - 5'333'333);
    EXPECT_TRUE(grown.fresh);
    EXPECT_NEAR(static_cast<double>(grown.speakerNs), kCycleStart + 5'333'333.0, 2.0);
    // A callback woken later than the cycle in progress lasts is stale, however large the new buffer.
    EXPECT_FALSE(PlaceBuffer(time, 2048, kQuantum, kBytesPerFrame, 48000, kCycleStart + 5'400'000,
                             kCycleStart - 5'333'333).fresh);
}

TEST(PipeWireTiming, AQuantumThatShrankAfterTheBufferWasAskedForCutsItsEnd) {
    const struct Case {
        const char* what;
        std::int64_t playingFrames;
        std::int64_t cycleFrames;
        int graphRate;
        std::int64_t cut;
    } cases[] = {
        {"the cycle it was asked for", 2048, 2048, 48000, 0},
        {"2048 frames asked for, a cycle of 128 plays them", 2048, 128, 48000, 1920},
        {"a grown cycle cuts nothing", 256, 2048, 48000, 0},
        {"no buffer before this cycle", 0, 128, 48000, 0},
        {"no cycle length known", 2048, 0, 48000, 0},
        {"through the resampler, which keeps what it did not use", 2048, 128, 96000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FramesCutFromPlayingBuffer(c.playingFrames, c.cycleFrames, c.graphRate, 48000), c.cut);
    }
}

}  // namespace
}  // namespace zelvoria
