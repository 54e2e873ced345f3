#pragma once
// The console's edges in real time with no terminal: the run clock, nothing on screen, no keys,
// and waits that sleep. Enough for a console to queue tones and read its timer as a tone trial
// does, in the sound clients' end-to-end tests.

#include <chrono>
#include <thread>

#include "console/platform.hpp"
#include "console/run_clock.hpp"

namespace zelvoria {

class RealTimePlatform final : public Platform {
public:
    explicit RealTimePlatform(const RunClock& clock) : clock_(clock) {}
    PitInstant Now() override { return clock_.Now(); }
    PitDuration SinceMidnightAtZero() override { return clock_.SinceMidnightAtZero(); }
    void Present(const Screen&) override {}
    void Poll(KeyboardBuffer&) override {}
    void Wait(PitInstant deadline, WaitFor, KeyboardBuffer&) override {
        const std::int64_t waitNs = clock_.NanosecondsUntil(deadline);
        if (waitNs > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(waitNs));
    }

private:
    const RunClock& clock_;
};

}  // namespace zelvoria
