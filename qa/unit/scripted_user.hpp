#pragma once
// The user of a unit test: a script of what they see and do, followed on the simulated platform.
// The program runs as it would for a person; each time it waits, the user takes the next steps of
// the script in order, until one has to wait for a later moment:
//
//   user.Sees(NoticeScreen()).Press("x")          asked for a key with this on the screen: "x"
//       .Sees(MenuScreen(kMaker))                 asked again, with the menu on the screen
//       .After(PitDuration::Ticks(3)).Press("0");  three ticks later: "0"
//
// A look that finds another screen fails the test at that step, with the cells that differ, and
// the script goes on. The user's moment is when they last saw something; keys are typed at it, or
// that much later after After.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/key_text.hpp"
#include "console/pit_time.hpp"
#include "console/screen.hpp"
#include "console/sim_platform.hpp"
#include "expected_screen.hpp"

namespace zelvoria::qa {

class ScriptedUser {
public:
    // Follows the script from the platform's next wait on.
    explicit ScriptedUser(SimPlatform& sim);
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // The next time the program asks for a key (at the user's moment or later), the screen is this.
    ScriptedUser& Sees(ExpectedScreen screen, std::string label = {});
    // The next time the program lets time pass instead (a pause, a tone waiting for room or to be
    // heard), the screen is this.
    ScriptedUser& SeesDuringPause(ExpectedScreen screen, std::string label = {});
    // Types a key at the user's moment.
    ScriptedUser& Press(KeyText key);
    // The user's moment moves on by `wait`.
    ScriptedUser& After(PitDuration wait);
    // Lets the program's waits go by until `holds` is true at one; that wait is the user's moment.
    ScriptedUser& When(std::string label, std::function<bool(const SimPlatform&)> holds);
    // Runs `action` at the user's moment: a check, or something kept for the test's own checks.
    ScriptedUser& Do(std::function<void(SimPlatform&)> action);

    // Every step was taken; otherwise the first one left, and what the last wait showed.
    ::testing::AssertionResult FinishedTheScript() const;
    // How many times the program asked for a key.
    int KeyRequests() const { return keyRequests_; }
    // How many times the program waited, for a key or not, and how many of those let time pass.
    int Waits() const { return waits_; }
    int Pauses() const { return waits_ - keyRequests_; }
    PitInstant Moment() const { return moment_; }

private:
    enum class StepKind : std::uint8_t { LookAtKeyRequest, LookDuringPause, Press, After, When, Do };
    struct Step {
        StepKind kind = StepKind::Do;
        std::string label = {};
        std::optional<ExpectedScreen> screen = {};  // for a look
        KeyText key = {};
        PitDuration wait = {};
        std::function<bool(const SimPlatform&)> holds = {};
        std::function<void(SimPlatform&)> action = {};
    };

    ScriptedUser& Add(Step step);
    void OnWait(SimPlatform& sim);
    // Takes one step; false if it has to wait for a later wait of the program.
    bool Take(const Step& step, SimPlatform& sim);
    std::string Describe(std::size_t index) const;

    SimPlatform& sim_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    PitInstant moment_{};
    int keyRequests_ = 0;
    int waits_ = 0;
    int lookedAtWait_ = -1;  // one look or When per wait: the next one needs a later wait
    Screen lastShown_;
    bool lastAskedForKey_ = false;
};

}  // namespace zelvoria::qa
