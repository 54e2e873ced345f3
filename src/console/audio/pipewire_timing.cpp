#include "console/audio/pipewire_timing.hpp"

namespace zelvoria {

namespace {
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
}  // namespace

BufferPlacement PlaceBuffer(const GraphTime& time, std::int64_t frames, std::int64_t playingFrames,
                            int bytesPerFrame, int streamRate, std::int64_t calledNs, std::int64_t previousNowNs) {
    BufferPlacement placement;
    if (time.rateNum <= 0 || time.rateDenom <= 0 || streamRate <= 0 || bytesPerFrame <= 0) return placement;
    // The buffer the graph plays in this cycle was filled by the previous callback; this one
    // follows it (the cycle, as long as that buffer: the graph asks for each buffer a cycle ahead,
    // so the two differ when the quantum changes) and whatever is still queued, then what waits in
    // the resampler and the device's own delay, all counted from the cycle's start (as the
    // recorded monitor of a sink confirms to the frame). `delay` counts the graph's frames, the
    // rest are this stream's.
    placement.deviceDelayNs = time.delay * kNsPerSecond * time.rateNum / time.rateDenom;
    const std::int64_t playing = playingFrames > 0 ? playingFrames : frames;
    const std::int64_t streamFrames = time.bufferedFrames + time.queuedBytes / bytesPerFrame + playing;
    placement.speakerNs = time.nowNs + placement.deviceDelayNs + streamFrames * kNsPerSecond / streamRate;
    const std::int64_t cycleNs = playing * kNsPerSecond / streamRate;
    placement.fresh = time.nowNs != previousNowNs && calledNs - time.nowNs < cycleNs;
    return placement;
}

std::int64_t FramesCutFromPlayingBuffer(std::int64_t playingFrames, std::int64_t cycleFrames, int graphRate,
                                        int streamRate) {
    if (graphRate != streamRate || cycleFrames <= 0 || cycleFrames >= playingFrames) return 0;
    return playingFrames - cycleFrames;
}

}  // namespace zelvoria
