#pragma once
// Ties the output stream's frames to the timeline. A frame that reaches the speaker at monotonic
// time S plays the timeline's instant S - delay, one constant delay for every tone. S is known
// only roughly at each callback (the time of the call plus the stream's output latency, which jitters
// with the scheduling of the audio thread), so the mapping is a fixed offset between stream frames
// and timeline frames that is estimated once after the stream has settled and then only nudged one
// frame at a time when the error, averaged over seconds, grows past a threshold: tones never jump.
// The estimate itself is put in place only where nothing sounds (Lagging, CatchUp), so a tone that
// plays while the stream settles keeps its length.
// Without an underrun a frame's way to the speaker does not change, so what needs following is only
// the device's clock running a little off the monotonic one (parts per ten thousand at most); the
// threshold is set above the wander of the device's latency reports.
// Only a sustained large error (an underrun, the device having stalled) re-anchors the offset,
// settling it again as at the start, so the frames lost are skipped and everything after them
// still sounds at its own time.

#include <cstdint>

namespace zelvoria {

class StreamClock {
public:
    struct Counters {
        std::int64_t nudges = 0;     // one-frame corrections
        std::int64_t reanchors = 0;  // jumps after a stall or underrun
        double lastErrorMs = 0.0;    // averaged error of the mapping at the last update
        double worstErrorMs = 0.0;   // largest averaged error seen while tracking
    };

    // `delayNs`: from the timeline to the speaker. `primingNs`: how long after the stream's
    // start callbacks may run ahead of the device while its buffer is filled. `nudgeThresholdNs`:
    // averaged error that is corrected. `stallThresholdNs`: error, beyond the jitter of the audio
    // thread's wake-ups, that means the device lost or gained time.
    StreamClock(int sampleRate, std::int64_t monotonicNsAtZero, std::int64_t delayNs,
                std::int64_t primingNs, std::int64_t nudgeThresholdNs, std::int64_t stallThresholdNs);

    // The timeline frame of `streamFrame` (the first frame of a callback), given the monotonic
    // time at which that frame is expected to reach the speaker.
    std::int64_t TimelineFrame(std::int64_t streamFrame, std::int64_t speakerNs);

    // The stream stopped and starts again (a pause): the next call anchors the mapping afresh.
    void Reanchor() {
        anchored_ = false;
        lag_ = 0;
        rebasing_ = false;
    }

    // The way from the stream to the speaker changed while no frame given was lost (the graph's
    // rate or driver changed: a resampler's delay, the cycle, a device's own delay all differ): the
    // timeline goes on from where it is, so nothing inside a tone is skipped or sounded twice, and
    // runs that far from the reports. The reports are followed from where they settle (they move
    // for a cycle or two after such a change), neither nudged nor re-anchored on meanwhile.
    void Rebase();
    // The device dropped the last `frames` frames given to it, and they are played again: from the
    // next call on, the timeline runs that far behind where it did, and the reports are followed
    // from where they settle (a graph timed by a timer still reports the old place, a device's own
    // delay shrinks by the frames it never got), as after a Rebase.
    void HoldBack(std::int64_t frames) {
        Rebase();
        offset_ -= frames;
    }
    // Whether the timeline runs apart from the reports (the estimate made once the stream has
    // settled, or since a Rebase or a HoldBack), and putting it back in place, a jump to be made
    // only where nothing sounds.
    bool Lagging() const { return lag_ != 0; }
    void CatchUp() {
        offset_ += lag_;
        lag_ = 0;
    }

    const Counters& GetCounters() const { return counters_; }

private:
    double TargetFrame(std::int64_t speakerNs) const;

    int sampleRate_;
    std::int64_t zeroNs_;
    std::int64_t delayNs_;
    std::int64_t primingFrames_;
    std::int64_t settleFrames_;
    double nudgeThresholdFrames_;
    double stallThresholdFrames_;

    bool anchored_ = false;
    std::int64_t firstStreamFrame_ = 0;
    std::int64_t offset_ = 0;  // timeline frame minus stream frame
    bool settled_ = false;
    double settleErrorSum_ = 0.0;
    int settleSamples_ = 0;
    double averagedError_ = 0.0;  // frames the timeline is ahead of where it should be
    std::int64_t lastUpdateFrame_ = 0;
    std::int64_t lastNudgeFrame_ = 0;
    int stalledCalls_ = 0;
    std::int64_t lag_ = 0;  // frames the timeline runs apart from the reports: the settled estimate, a Rebase's
    bool rebasing_ = false;      // the lag follows the reports until they settle
    double rebaseBefore_ = 0.0;  // the averaged error when the Rebase came
    double lastRawError_ = 0.0;
    int rebaseCalls_ = 0;
    int steadyCalls_ = 0;
    Counters counters_;
};

}  // namespace zelvoria
