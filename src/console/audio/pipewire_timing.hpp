#pragma once
// When a PipeWire playback buffer's first frame reaches the device, from the graph's report of the
// cycle (pw_stream_get_time_n), and whether that report belongs to the cycle being filled.
// Pure arithmetic, so the rules are tested offline.

#include <cstdint>

namespace zelvoria {

struct GraphTime {
    std::int64_t nowNs = 0;      // pw_time.now: the start of the cycle the report belongs to
    std::int64_t rateNum = 0;    // pw_time.rate: the unit of `delay`, usually 1/graph rate
    std::int64_t rateDenom = 0;
    std::int64_t delay = 0;      // pw_time.delay: from the graph's output to the device
    std::int64_t bufferedFrames = 0;  // pw_time.buffered: waiting in the resampler (stream frames)
    std::int64_t queuedBytes = 0;     // pw_time.queued: buffers queued and not yet played
};

struct BufferPlacement {
    std::int64_t speakerNs = 0;      // CLOCK_MONOTONIC at which the buffer's first frame is heard
    std::int64_t deviceDelayNs = 0;  // the device's own part of it
    bool fresh = false;              // the report belongs to this cycle
};

// `frames`: the buffer being filled (the next cycle's quantum), of `bytesPerFrame` at `streamRate`;
// `playingFrames`: the buffer the last callback filled, which the graph plays in this cycle and
// which this cycle was timed for (0 when there was none: `frames` then);
// `calledNs`: CLOCK_MONOTONIC at the callback; `previousNowNs`: the report's `now` at the callback
// before. Not fresh when the report is from an earlier cycle (a callback woken more than a cycle
// late, or a report not updated since the last callback): it must not be used to place a stretch.
BufferPlacement PlaceBuffer(const GraphTime& time, std::int64_t frames, std::int64_t playingFrames,
                            int bytesPerFrame, int streamRate, std::int64_t calledNs, std::int64_t previousNowNs);

// The frames the graph dropped from the end of the buffer it plays in this cycle: a graph whose
// quantum shrinks after it asked for that buffer plays only the new cycle's `cycleFrames` (at
// `graphRate`) of the `playingFrames` given for it (at `streamRate`). 0 when it plays them all, or
// when the rates differ (the resampler then keeps what it has not used).
std::int64_t FramesCutFromPlayingBuffer(std::int64_t playingFrames, std::int64_t cycleFrames, int graphRate,
                                        int streamRate);

}  // namespace zelvoria
