/*
 * Holds scripted keys and breaks in order of virtual instant and hands them over once the clock
 * reaches them. Only Wait moves that clock; Poll delivers just what is already due.
 */
#include "console/sim_platform.hpp"

#include <algorithm>

namespace zelvoria {

SimPlatform::SimPlatform(PitDuration sinceMidnightAtZero) : sinceMidnightAtZero_(sinceMidnightAtZero) {}

void SimPlatform::PressAt(PitInstant at, KeyText key) { script_.emplace(at, Event{std::move(key), false}); }

void SimPlatform::BreakAt(PitInstant at) { script_.emplace(at, Event{{}, true}); }

void SimPlatform::Present(const Screen& screen) {
    presented_ = screen;
    ++presentCount_;
    shown_.push_back({now_, screen});
}

void SimPlatform::Deliver(KeyboardBuffer& keys) {
    while (!script_.empty() && script_.begin()->first <= now_) {
        Event& event = script_.begin()->second;
        if (event.isBreak) {
            keys.RequestBreak();
        } else {
            keys.Push(std::move(event.key));
        }
        // Erased last, because event refers into this entry.
        script_.erase(script_.begin());
    }
}

void SimPlatform::Poll(KeyboardBuffer& keys) { Deliver(keys); }

void SimPlatform::Wait(PitInstant deadline, WaitFor until, KeyboardBuffer& keys) {
    asksForKey_ = until == WaitFor::KeyOrDeadline && deadline == PitInstant::Never();
    // Runs before delivery, so a key the hook presses at the current instant is taken in this same
    // wait.
    if (onWait_) onWait_(*this);
    // The clock jumps from one scripted event to the next, so a break wakes the wait at its own
    // instant, as it would on the terminal.
    for (;;) {
        Deliver(keys);
        if (keys.BreakRequested() || (until == WaitFor::KeyOrDeadline && !keys.Empty())) return;
        // From 0 with deadline 100 and a key at 40, KeyOrDeadline returns at 40, while Deadline
        // buffers the key and runs on to 100.
        if (!script_.empty() && script_.begin()->first <= deadline) {
            now_ = std::max(now_, script_.begin()->first);
            continue;
        }
        if (deadline == PitInstant::Never()) {
            throw SimulationStalled("the program waits for a key that no script gives");
        }
        // A deadline already past leaves the clock unchanged.
        now_ = std::max(now_, deadline);
        return;
    }
}

}  // namespace zelvoria
