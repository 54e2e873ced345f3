// When a PipeWire buffer is heard, from the graph's report of its cycle, and when that report
// must not be trusted to place a stretch.

#include <gtest/gtest.h>

#include "console/audio/pipewire_timing.hpp"

namespace zelvoria {
namespace {

constexpr std::int64_t kCycleStart = 1'000'000'000;
constexpr std::int64_t kQuantum = 256;  // 5.333 ms at 48 kHz
constexpr int kBytesPerFrame = 4;       // mono float

// Each row gives one report and the placement expected from it. The expected time is the cycle's
// start plus the device delay, anything waiting in the resampler or queue, and one quantum: 1024
// frames at 48 kHz are 21.333 ms, and 256 more make 26.667 ms.
TEST(PipeWireTiming, BufferIsHeardAfterTheCycleBeingPlayedAndTheDeviceDelay) {
    const struct Case {
        const char* what;
        // In order: the cycle's start, the rate as a fraction, the delay in graph frames, the
        // frames in the resampler and the bytes queued.
        GraphTime time;
        std::int64_t calledNs;
        // Equal to the report's own start in the row where the report is stale.
        std::int64_t previousNowNs;
        std::int64_t speakerNs;  // when fresh
        // Only the graph's delay counts here; the rows with queued or resampled audio expect 0.
        std::int64_t deviceDelayNs;
        // Lateness is judged against the 5.333 ms quantum: 5.3 ms still passes, 5.4 ms does not.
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
        // The 48000 is the stream's rate, apart from the graph's inside the report: 441 frames at
        // 44.1 kHz are 10 ms, while the quantum stays 5.333 ms.
        const BufferPlacement placement = PlaceBuffer(c.time, kQuantum, kBytesPerFrame, 48000, c.calledNs, c.previousNowNs);
        EXPECT_EQ(placement.fresh, c.fresh);
        // Rows that are not fresh carry zeros as fillers, so their times are not compared.
        if (!c.fresh) continue;
        // To the nanosecond but for the rounding of each part.
        EXPECT_NEAR(static_cast<double>(placement.speakerNs), static_cast<double>(c.speakerNs), 2.0);
        EXPECT_NEAR(static_cast<double>(placement.deviceDelayNs), static_cast<double>(c.deviceDelayNs), 1.0);
    }
}

}  // namespace
}  // namespace zelvoria
