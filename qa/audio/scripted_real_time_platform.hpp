#pragma once
// The console's edges in real time with no terminal, and a user who types scripted keys: each key
// of the script is typed at its own instant, in order, and lands in the keyboard buffer at the
// first poll or wait that reaches that instant, as a key typed meanwhile would. Every poll is
// noted (a poll is a key test of the program), so that a test can set the key tests against what
// was heard when. A wait for the sound output's word wakes on its descriptor, as the terminal
// platform's does.
//
// An instant may depend on what the program has done so far (a tone's heard onset, known once the
// output has decided it): it is asked again at every poll and wait. The program's thread is the
// only one that changes what it depends on, so it cannot change while a wait sleeps.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "console/audio/monotonic_sleep.hpp"
#include "console/platform.hpp"
#include "console/run_clock.hpp"

namespace zelvoria {

class ScriptedRealTimePlatform final : public Platform {
public:
    // When a key is typed, given the moment the key before it was (the start of the script for
    // the first): empty while that is not known yet.
    using When = std::function<std::optional<PitInstant>(PitInstant previousTyped)>;

    explicit ScriptedRealTimePlatform(const RunClock& clock) : clock_(clock), lastTyped_(clock.Now()) {}

    // Typed at the instant `when` names.
    void TypeAt(KeyText key, When when) { script_.push_back({std::move(key), std::move(when)}); }
    // Typed `after` the program first waits for a key once the key before it was typed: a prompt
    // answered that long after it shows.
    void AnswerAfter(KeyText key, PitDuration after) {
        script_.push_back({std::move(key), [this, after](PitInstant) -> std::optional<PitInstant> {
                               if (!promptShownAt_) return std::nullopt;
                               return *promptShownAt_ + after;
                           }});
    }

    std::size_t KeysLeft() const { return script_.size(); }
    // The instant of every poll, in order.
    const std::vector<PitInstant>& Polls() const { return polls_; }

    PitInstant Now() override { return clock_.Now(); }
    PitDuration SinceMidnightAtZero() override { return clock_.SinceMidnightAtZero(); }
    void Present(const Screen&) override {}
    void Poll(KeyboardBuffer& keys) override {
        const PitInstant now = Now();
        polls_.push_back(now);
        TypeDue(now, keys);
    }
    void Wait(PitInstant deadline, WaitFor until, KeyboardBuffer& keys) override {
        if (until == WaitFor::KeyOrDeadline && !promptShownAt_) promptShownAt_ = Now();
        for (;;) {
            const PitInstant now = Now();
            TypeDue(now, keys);
            if (until == WaitFor::KeyOrDeadline && !keys.Empty()) return;
            if (now >= deadline) return;
            PitInstant wakeAt = deadline;
            if (const std::optional<PitInstant> next = NextKeyAt()) wakeAt = std::min(wakeAt, *next);
            if (until == WaitFor::SoundOrDeadline && soundFd_ >= 0) {
                if (SoundDecidedBefore(wakeAt)) return;
            } else {
                SleepUntilMonotonic(clock_.MonotonicAt(wakeAt));
            }
        }
    }
    void WatchSound(int fd) override { soundFd_ = fd; }

private:
    struct ScriptedKey {
        KeyText key;
        When when;
    };

    std::optional<PitInstant> NextKeyAt() const {
        if (script_.empty()) return std::nullopt;
        return script_.front().when(lastTyped_);
    }

    void TypeDue(PitInstant now, KeyboardBuffer& keys) {
        for (std::optional<PitInstant> at = NextKeyAt(); at && *at <= now; at = NextKeyAt()) {
            keys.Push(script_.front().key);
            script_.pop_front();
            lastTyped_ = now;
            promptShownAt_.reset();
        }
    }

    // Sleeps until the output's word or `wakeAt`; true if the word came (its signal is cleared).
    bool SoundDecidedBefore(PitInstant wakeAt) const {
        const std::int64_t waitNs = clock_.NanosecondsUntil(wakeAt);
        pollfd watched{soundFd_, POLLIN, 0};
        const timespec timeout{static_cast<time_t>(waitNs / 1'000'000'000), static_cast<long>(waitNs % 1'000'000'000)};
        if (ppoll(&watched, 1, &timeout, nullptr) <= 0) return false;
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(soundFd_, &count, sizeof count);
        return true;
    }

    const RunClock& clock_;
    std::deque<ScriptedKey> script_;
    PitInstant lastTyped_;
    std::optional<PitInstant> promptShownAt_;  // the first wait for a key since the last key typed
    std::vector<PitInstant> polls_;
    int soundFd_ = -1;
};

}  // namespace zelvoria
