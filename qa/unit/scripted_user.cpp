/*
 * Plays a queue of scripted steps against the simulated platform. The builder calls only append
 * steps; the platform's wait callback then enters OnWait, which runs steps through Take until one
 * has to be left for a later wait. Steps share one moment: looks set it to the current time, After
 * pushes it on, and presses are scheduled at it. Once the program has returned, FinishedTheScript
 * tells whether the queue was used up.
 */
#include "scripted_user.hpp"

#include <algorithm>
#include <utility>

#include "screen_model_check.hpp"

namespace zelvoria::qa {

ScriptedUser::ScriptedUser(SimPlatform& sim) : sim_(sim) {
    // The callback keeps a pointer to this object, so the user must outlive any further wait of
    // the platform.
    sim_.OnWait([this](SimPlatform& s) { OnWait(s); });
}

ScriptedUser& ScriptedUser::Add(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

ScriptedUser& ScriptedUser::Sees(ExpectedScreen screen, std::string label) {
    return Add({.kind = StepKind::LookAtKeyRequest, .label = std::move(label), .screen = std::move(screen)});
}

ScriptedUser& ScriptedUser::SeesDuringPause(ExpectedScreen screen, std::string label) {
    return Add({.kind = StepKind::LookDuringPause, .label = std::move(label), .screen = std::move(screen)});
}

ScriptedUser& ScriptedUser::Press(KeyText key) { return Add({.kind = StepKind::Press, .key = std::move(key)}); }

ScriptedUser& ScriptedUser::After(PitDuration wait) { return Add({.kind = StepKind::After, .wait = wait}); }

ScriptedUser& ScriptedUser::When(std::string label, std::function<bool(const SimPlatform&)> holds) {
    return Add({.kind = StepKind::When, .label = std::move(label), .holds = std::move(holds)});
}

ScriptedUser& ScriptedUser::Do(std::function<void(SimPlatform&)> action) {
    return Add({.kind = StepKind::Do, .action = std::move(action)});
}

void ScriptedUser::OnWait(SimPlatform& sim) {
    ++waits_;
    keyRequests_ += sim.AsksForKey();
    // Kept for FinishedTheScript: by the time it reports, the program may have drawn something
    // else.
    lastShown_ = sim.Presented();
    lastAskedForKey_ = sim.AsksForKey();
    while (next_ < steps_.size()) {
        // The step stays in place while it runs, so it may add nothing to the script meanwhile.
        const std::size_t index = next_;
        if (!Take(steps_[index], sim)) return;
        // Advanced only after Take returns, since a failing look describes the step at next_.
        next_ = index + 1;
    }
}

bool ScriptedUser::Take(const Step& step, SimPlatform& sim) {
    const PitInstant now = sim.Now();
    switch (step.kind) {
    case StepKind::LookAtKeyRequest:
    case StepKind::LookDuringPause:
        // One wait satisfies at most one look or When; otherwise two looks in a row would both be
        // checked against the same screen. A wait of the other kind is let go by, not failed.
        if (waits_ == lookedAtWait_ || now < moment_ ||
            sim.AsksForKey() != (step.kind == StepKind::LookAtKeyRequest)) {
            return false;
        }
        lookedAtWait_ = waits_;
        EXPECT_TRUE(ScreenIs(sim.Presented(), *step.screen)) << Describe(next_);
        moment_ = now;
        return true;
    case StepKind::Press:
        // Scheduling needs no wait: after a look at tick 10 and an After of 3 ticks, the key is
        // queued for tick 13 while the clock still reads 10, and the next look is held back until
        // 13.
        sim.PressAt(std::max(moment_, now), step.key);
        return true;
    case StepKind::After:
        moment_ = std::max(moment_, now) + step.wait;
        return true;
    case StepKind::When:
        if (waits_ == lookedAtWait_ || now < moment_ || !step.holds(sim)) return false;
        lookedAtWait_ = waits_;
        moment_ = now;
        return true;
    case StepKind::Do:
        step.action(sim);
        return true;
    }
    return true;
}

std::string ScriptedUser::Describe(std::size_t index) const {
    const Step& step = steps_[index];
    std::string text = "step " + std::to_string(index + 1) + " of the script: ";
    switch (step.kind) {
    case StepKind::LookAtKeyRequest: text += "sees, asked for a key"; break;
    case StepKind::LookDuringPause: text += "sees, during a pause"; break;
    case StepKind::Press: text += "presses a key"; break;
    case StepKind::After: text += "waits"; break;
    case StepKind::When: text += "waits until"; break;
    case StepKind::Do: text += "acts"; break;
    }
    if (!step.label.empty()) text += " (" + step.label + ")";
    return text;
}

::testing::AssertionResult ScriptedUser::FinishedTheScript() const {
    // Describe needs a step at next_, so the end of the script is settled first.
    if (next_ == steps_.size()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure()
                   << "the run ended before " << Describe(next_) << "; the program asked for a key "
                   << keyRequests_ << " times, and its last wait ("
                   << (lastAskedForKey_ ? "asking for a key" : "a pause") << ") showed:";
    for (int row = 1; row <= Screen::kRows; ++row) failure << "\n  |" << lastShown_.RowText(row) << "|";
    return failure;
}

}  // namespace zelvoria::qa
