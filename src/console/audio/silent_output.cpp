/*
 * Keeps only whether a tone came and the latest end, which the finish sleeps toward and the
 * closing line consults.
 */
#include "console/audio/silent_output.hpp"

#include <algorithm>

#include "console/audio/monotonic_sleep.hpp"

namespace zelvoria {

SilentOutput::SilentOutput(const RunClock& runClock, std::string reason)
    : runClock_(runClock), reason_(std::move(reason)) {}

void SilentOutput::ToneScheduled(const ScheduledTone& tone) {
    toneAsked_ = true;
    // A maximum, since a later call may carry an earlier end: 300 then 200 leaves 300.
    lastEnd_ = std::max(lastEnd_, tone.end);
}

void SilentOutput::Finish(std::int64_t deadlineNs) {
    if (finished_) return;
    finished_ = true;
    // Both are CLOCK_MONOTONIC nanoseconds, so the earlier one bounds the sleep.
    SleepUntilMonotonic(std::min(runClock_.MonotonicAt(lastEnd_), deadlineNs));
}

std::string SilentOutput::ClosingLine() const {
    if (!toneAsked_) return {};
    return TonesNotPlayedLine(reason_);
}

}  // namespace zelvoria
