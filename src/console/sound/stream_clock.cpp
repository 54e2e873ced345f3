#include "console/sound/stream_clock.hpp"

#include <algorithm>
#include <cmath>

namespace zelvoria {

namespace {

constexpr double kSettleSeconds = 0.5;           // errors averaged for the one initial estimate
constexpr int kStallCalls = 5;                    // calls in a row that must all be far off
constexpr double kAveragingSeconds = 1.5;         // time constant of the averaged error
constexpr double kNudgeSpacingSeconds = 0.1;      // at most ten one-frame corrections a second
// After a Rebase the reports count as settled once they have moved less than kSteadyFrames from
// one call to the next kSteadyCalls times in a row (a resampled stream's reports step by a frame
// as its buffers alternate in length); past kMostRebaseCalls the tracking takes them as they are.
constexpr double kSteadyFrames = 2.0;
constexpr int kSteadyCalls = 3;
constexpr int kMostRebaseCalls = 200;

}  // namespace

StreamClock::StreamClock(int sampleRate, std::int64_t monotonicNsAtZero, std::int64_t delayNs,
                         std::int64_t primingNs, std::int64_t nudgeThresholdNs,
                         std::int64_t stallThresholdNs)
    : sampleRate_(sampleRate),
      zeroNs_(monotonicNsAtZero),
      delayNs_(delayNs),
      primingFrames_(primingNs * sampleRate / 1'000'000'000),
      settleFrames_(static_cast<std::int64_t>(kSettleSeconds * sampleRate)),
      nudgeThresholdFrames_(static_cast<double>(nudgeThresholdNs) * 1e-9 * sampleRate),
      stallThresholdFrames_(static_cast<double>(stallThresholdNs) * 1e-9 * sampleRate) {}

double StreamClock::TargetFrame(std::int64_t speakerNs) const {
    return static_cast<double>(speakerNs - delayNs_ - zeroNs_) * 1e-9 * sampleRate_;
}

void StreamClock::Rebase() {
    if (!anchored_) return;
    if (!rebasing_) {
        rebaseBefore_ = settled_ ? averagedError_ : (settleSamples_ > 0 ? settleErrorSum_ / settleSamples_ : 0.0);
    }
    rebasing_ = true;
    rebaseCalls_ = 0;
    steadyCalls_ = 0;
}

std::int64_t StreamClock::TimelineFrame(std::int64_t streamFrame, std::int64_t speakerNs) {
    const double target = TargetFrame(speakerNs);
    if (!anchored_) {
        anchored_ = true;
        lag_ = 0;
        rebasing_ = false;
        settled_ = false;
        settleErrorSum_ = 0.0;
        settleSamples_ = 0;
        firstStreamFrame_ = streamFrame;
        offset_ = std::llround(target) - streamFrame;
        return streamFrame + offset_;
    }
    const std::int64_t elapsed = streamFrame - firstStreamFrame_;
    if (elapsed < primingFrames_) return streamFrame + offset_;  // callbacks run ahead: no measure

    if (rebasing_) {
        // What the reports say now, less what they said before the change, is the timeline's lag.
        const double raw = static_cast<double>(streamFrame + offset_) - target;
        lag_ = std::llround(rebaseBefore_ - raw);
        steadyCalls_ = rebaseCalls_ > 0 && std::abs(raw - lastRawError_) < kSteadyFrames ? steadyCalls_ + 1 : 0;
        lastRawError_ = raw;
        if (steadyCalls_ >= kSteadyCalls || ++rebaseCalls_ >= kMostRebaseCalls) rebasing_ = false;
    }
    const double error = static_cast<double>(streamFrame + offset_ + lag_) - target;
    if (!settled_) {
        settleErrorSum_ += error;
        ++settleSamples_;
        if (elapsed >= primingFrames_ + settleFrames_) {
            // The one correction that may jump, made where nothing sounds: a tone playing now
            // would come out that many frames long or short.
            const std::int64_t correction = std::llround(settleErrorSum_ / settleSamples_);
            lag_ -= correction;
            rebaseBefore_ -= static_cast<double>(correction);  // kept by a Rebase still following
            settled_ = true;
            averagedError_ = 0.0;
            lastUpdateFrame_ = lastNudgeFrame_ = streamFrame;
        }
        return streamFrame + offset_;
    }

    if (std::abs(error - averagedError_) > stallThresholdFrames_) {
        if (++stalledCalls_ < kStallCalls) return streamFrame + offset_;
        // The device lost time (an underrun) or gained it: start over as with a new stream, so
        // the frames lost are skipped and the timeline keeps its place.
        anchored_ = false;
        stalledCalls_ = 0;
        averagedError_ = 0.0;
        lag_ = 0;
        ++counters_.reanchors;
        return TimelineFrame(streamFrame, speakerNs);
    }
    stalledCalls_ = 0;
    // Exponential average over time, whatever the callbacks' sizes.
    const double weight = 1.0 - std::exp(-static_cast<double>(streamFrame - lastUpdateFrame_) /
                                         (kAveragingSeconds * sampleRate_));
    lastUpdateFrame_ = streamFrame;
    averagedError_ += weight * (error - averagedError_);
    if (std::abs(averagedError_) > nudgeThresholdFrames_ &&
        streamFrame - lastNudgeFrame_ >= static_cast<std::int64_t>(kNudgeSpacingSeconds * sampleRate_)) {
        lastNudgeFrame_ = streamFrame;
        const std::int64_t step = averagedError_ > 0 ? 1 : -1;
        offset_ -= step;
        averagedError_ -= static_cast<double>(step);
        ++counters_.nudges;
    }
    counters_.lastErrorMs = averagedError_ * 1000.0 / sampleRate_;
    counters_.worstErrorMs = std::max(counters_.worstErrorMs, std::abs(counters_.lastErrorMs));
    return streamFrame + offset_;
}

}  // namespace zelvoria
