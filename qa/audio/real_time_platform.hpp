#pragma once
// The console's edges in real time with no terminal: the run clock, nothing on screen, no keys,
// and waits that sleep. Enough for a console to queue tones and read its timer as a tone trial
// does, in the sound clients' end-to-end tests. A wait for the sound output's word wakes on its
// descriptor, as the terminal platform's does.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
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
    void Wait(PitInstant deadline, WaitFor until, KeyboardBuffer&) override {
        const std::int64_t waitNs = clock_.NanosecondsUntil(deadline);
        if (waitNs <= 0) return;
        if (until != WaitFor::SoundOrDeadline || soundFd_ < 0) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(waitNs));
            return;
        }
        pollfd watched{soundFd_, POLLIN, 0};
        const timespec timeout{static_cast<time_t>(waitNs / 1'000'000'000), static_cast<long>(waitNs % 1'000'000'000)};
        if (ppoll(&watched, 1, &timeout, nullptr) > 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(soundFd_, &count, sizeof count);
        }
    }
    void WatchSound(int fd) override { soundFd_ = fd; }

private:
    const RunClock& clock_;
    int soundFd_ = -1;
};

}  // namespace zelvoria
