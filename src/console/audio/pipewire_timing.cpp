#include "console/audio/pipewire_timing.hpp"

namespace zelvoria {

namespace {
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
}  // namespace

BufferPlacement PlaceBuffer(const GraphTime& time, std::int64_t frames, int bytesPerFrame, int streamRate,
                            std::int64_t calledNs, std::int64_t previousNowNs) {
    BufferPlacement placement;
    if (time.rateNum <= 0 || time.rateDenom <= 0 || streamRate <= 0 || bytesPerFrame <= 0) return placement;
    // The buffer the graph plays in this cycle was filled by the previous callback; this one
    // follows it (a cycle: `frames`, the quantum) and whatever is still queued, then what waits in
    // the resampler and the device's own delay, all counted from the cycle's start (as the
    // recorded monitor of a sink confirms to the frame). `delay` counts the graph's frames, the
    // rest are this stream's.
    placement.deviceDelayNs = time.delay * kNsPerSecond * time.rateNum / time.rateDenom;
    const std::int64_t streamFrames = time.bufferedFrames + time.queuedBytes / bytesPerFrame + frames;
    placement.speakerNs = time.nowNs + placement.deviceDelayNs + streamFrames * kNsPerSecond / streamRate;
    const std::int64_t cycleNs = frames * kNsPerSecond / streamRate;
    placement.fresh = time.nowNs != previousNowNs && calledNs - time.nowNs < cycleNs;
    return placement;
}

}  // namespace zelvoria
