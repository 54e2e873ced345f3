/*
 * A first-in, first-out queue whose due times never decrease, so the front is the next due and the
 * back the last.
 */
#include "console/held_screens.hpp"

#include <algorithm>
#include <utility>

namespace zelvoria {

void HeldScreens::Hold(const Screen& screen, PitInstant at) {
    // Raising an earlier time to the back's keeps that order: a screen for 5 held after one for 8
    // is stored with 8.
    if (!held_.empty()) at = std::max(at, held_.back().at);
    held_.push_back({screen, at});
}

std::optional<Screen> HeldScreens::TakeDue(PitInstant now) {
    std::optional<Screen> due;
    while (!held_.empty() && held_.front().at <= now) {
        due = std::move(held_.front().screen);
        held_.pop_front();
    }
    return due;
}

PitInstant HeldScreens::NextDue() const { return held_.empty() ? PitInstant::Never() : held_.front().at; }

PitInstant HeldScreens::LastDue() const { return held_.empty() ? PitInstant::Never() : held_.back().at; }

}  // namespace zelvoria
