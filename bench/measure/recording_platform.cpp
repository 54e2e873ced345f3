/*
 * Wraps another platform and records timestamped events around the calls it forwards or cuts
 * short. Skipped pauses add up in one offset, added to clock readings handed out and subtracted
 * from deadlines passed inwards, so the caller sees a continuous clock while the inner one runs on
 * undisturbed.
 */
#include "measure/recording_platform.hpp"

#include <algorithm>

#include "console/run_clock.hpp"
#include "measure/monotonic_ns.hpp"

namespace zelvoria::bench {

namespace {
constexpr std::uint8_t kFullBlock = 219;  // █
}

RecordingPlatform::RecordingPlatform(Platform& inner, std::int64_t monotonicNsAtZero)
    : inner_(inner), monotonicNsAtZero_(monotonicNsAtZero) {
    // Room for 65,536 events up front keeps the vector from reallocating in the middle of a timed
    // run until that many are held.
    events_.reserve(1 << 16);
}

void RecordingPlatform::Note(PlatformEvent::Kind kind, std::int64_t deadlineNs, int blockCells) {
    events_.push_back({kind, MonotonicNs(), deadlineNs, blockCells});
}

std::int64_t RecordingPlatform::MonotonicNsOf(PitInstant t) const {
    // The first nanosecond at or after `t`: what the real platform's waits aim at.
    return monotonicNsAtZero_ + RunClock::CeilNanoseconds(t - PitInstant{});
}

PitInstant RecordingPlatform::Now() {
    Note(PlatformEvent::Kind::ClockRead);
    return inner_.Now() + skipped_;
}

void RecordingPlatform::Present(const Screen& screen) {
    int blocks = 0;
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) blocks += screen.At(row, column).code == kFullBlock;
    }
    // Noted after the cells are counted, so the scan stays outside the measured present.
    Note(PlatformEvent::Kind::PresentBegin, -1, blocks);
    inner_.Present(screen);
    Note(PlatformEvent::Kind::PresentEnd);
}

// Example of a skipped pause: with 100 units skipped and the inner clock at 200, the caller's time
// is 300, so a deadline of 350 raises the offset to 150. A deadline already past adds nothing.
void RecordingPlatform::Wait(PitInstant deadline, WaitFor until, KeyboardBuffer& keys) {
    const bool bounded = deadline != PitInstant::Never();
    Note(PlatformEvent::Kind::WaitBegin, bounded ? MonotonicNsOf(deadline - skipped_) : -1);
    if (until == WaitFor::KeyOrDeadline && answerKeyWaits_) {
        keys.Push(" ");
    } else if (until == WaitFor::Deadline && fastForwardPauses_ && bounded) {
        // The inner clock is read directly: a clock reading of the routine's own is not noted here.
        skipped_ = skipped_ + std::max(PitDuration{}, deadline - (inner_.Now() + skipped_));
    } else {
        // The "never" deadline is passed on unshifted, so that it still compares equal to that
        // special value.
        inner_.Wait(bounded ? deadline - skipped_ : deadline, until, keys);
    }
    Note(PlatformEvent::Kind::WaitEnd);
}

}  // namespace zelvoria::bench
