#include "console/audio/silent_output.hpp"

#include <time.h>

#include <algorithm>
#include <cerrno>

namespace zelvoria {

SilentOutput::SilentOutput(const RunClock& runClock, std::string reason)
    : runClock_(runClock), reason_(std::move(reason)) {}

void SilentOutput::ToneScheduled(const ScheduledTone& tone) {
    toneAsked_ = true;
    lastEnd_ = std::max(lastEnd_, tone.end);
}

void SilentOutput::Finish(std::int64_t deadlineNs) {
    if (finished_) return;
    finished_ = true;
    const std::int64_t until = std::min(runClock_.MonotonicAt(lastEnd_), deadlineNs);
    timespec at{};
    at.tv_sec = static_cast<time_t>(until / 1'000'000'000);
    at.tv_nsec = static_cast<long>(until % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

std::string SilentOutput::ClosingLine() const {
    if (!toneAsked_) return {};
    return "no se pudieron reproducir los tonos: " + reason_;
}

}  // namespace zelvoria
