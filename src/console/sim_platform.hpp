#pragma once
// A simulated platform for the test suite: a virtual clock that moves only when the program
// waits, keys scripted at virtual times, a speaker that records every tone with its start and end, and every
// presented screen kept. Any screen routine runs on it deterministically, far faster than real
// time.

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "console/key_text.hpp"
#include "console/platform.hpp"
#include "console/sim_speaker.hpp"

namespace zelvoria {

// The program waits for a key that no script will ever give.
struct SimulationStalled : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SimPlatform : public Platform {
public:
    // Ten in the morning unless a test needs another time of day (midnight, say).
    explicit SimPlatform(PitDuration sinceMidnightAtZero = PitDuration::FromSeconds(36000));

    // A key typed at virtual instant `at` (or now); keys at the same instant keep their order.
    void PressAt(PitInstant at, KeyText key);
    void Press(KeyText key) { PressAt(now_, std::move(key)); }
    // Ctrl+Break (or Ctrl+C) at `at`: it wakes whatever wait is under way then.
    void BreakAt(PitInstant at);
    // Called each time the program is about to wait (for a key or a pause), with the screen as
    // presented: lets a test answer what is shown, e.g. press a key 0.3 s after a stimulus.
    void OnWait(std::function<void(SimPlatform&)> hook) { onWait_ = std::move(hook); }
    // Inside the hook: whether the program asks for a key (a wait with no end but a key) rather
    // than lets time pass (a pause, a tone waiting for room or to be heard).
    bool AsksForKey() const { return asksForKey_; }

    // Where the console's tones go in a simulated run: Console console(sim, sim.Speaker()).
    SimSpeaker& Speaker() { return speaker_; }
    const std::vector<ScheduledTone>& Tones() const { return speaker_.Tones(); }
    // The screen as last presented.
    const Screen& Presented() const { return presented_; }
    int PresentCount() const { return presentCount_; }
    // Every screen presented, with the virtual instant it was put in front of the user.
    struct ShownScreen {
        PitInstant at;
        Screen screen;
    };
    const std::vector<ShownScreen>& Shown() const { return shown_; }
    // Keys scripted but not yet taken by the program.
    std::size_t PendingScriptedKeys() const { return script_.size(); }

    PitInstant Now() override { return now_; }
    PitDuration SinceMidnightAtZero() override { return sinceMidnightAtZero_; }
    void Present(const Screen& screen) override;
    void Poll(KeyboardBuffer& keys) override;
    void Wait(PitInstant deadline, WaitFor until, KeyboardBuffer& keys) override;

private:
    struct Event {
        KeyText key;
        bool isBreak = false;
    };
    void Deliver(KeyboardBuffer& keys);

    PitDuration sinceMidnightAtZero_;
    PitInstant now_{};
    std::multimap<PitInstant, Event> script_;
    std::function<void(SimPlatform&)> onWait_;
    SimSpeaker speaker_;
    Screen presented_;
    int presentCount_ = 0;
    std::vector<ShownScreen> shown_;
    bool asksForKey_ = false;
};

}  // namespace zelvoria
