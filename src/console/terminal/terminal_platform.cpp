#include "console/terminal/terminal_platform.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include "console/run_ended.hpp"

namespace zelvoria {
namespace {

constexpr int kInputFd = STDIN_FILENO;

[[noreturn]] void TerminalGone() { throw RunEnded{128 + SIGHUP}; }

}  // namespace

bool StandardStreamsAreTerminals() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

TerminalPlatform::TerminalPlatform() : modes_(kInputFd), signals_(kInputFd, modes_.Original()) {
    // Timed sleeps of this thread end within a microsecond of their deadline rather than 50.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    modes_.ApplyProgramModes();
    renderer_.RecordProgramModes();
    FollowWindowSize();
    renderer_.Show(nullptr);
    timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
}

TerminalPlatform::~TerminalPlatform() {
    GiveBack();
    if (timerFd_ >= 0) close(timerFd_);
}

void TerminalPlatform::GiveBack() {
    if (givenBack_) return;
    givenBack_ = true;
    const TerminalOutputFromBackground evenInTheBackground;  // ended while stopped or put in the background
    renderer_.End();
    modes_.Restore();
}

PitInstant TerminalPlatform::Now() {
    HoldWhileTooSmall();
    return clock_.Now();
}

void TerminalPlatform::Present(const Screen& screen) {
    HandleSignals();
    if (!firstScreenShown_) {
        // What was typed while the program started answered nothing the user could see. Dropped
        // before the screen goes out, so that no key typed in answer to it can be lost.
        firstScreenShown_ = true;
        tcflush(kInputFd, TCIFLUSH);
    }
    presented_ = screen;
    renderer_.Show(&*presented_);
    HoldWhileTooSmall();
}

void TerminalPlatform::Poll(KeyboardBuffer& keys) {
    HandleSignals();
    HoldWhileTooSmall();
    TakeInput(keys);
}

void TerminalPlatform::Wait(PitInstant deadline, WaitFor until, KeyboardBuffer& keys) {
    for (;;) {
        HandleSignals();
        HoldWhileTooSmall();
        TakeInput(keys);
        if (keys.BreakRequested() || (until == WaitFor::KeyOrDeadline && !keys.Empty())) return;
        const PitInstant now = clock_.Now();
        if (now >= deadline) return;

        // Wake for the deadline, for input, for a signal, or when a pending Esc must be decided.
        PitInstant wake = deadline;
        if (const auto pending = decoder_.PendingDeadline()) wake = std::min(wake, *pending);
        // The sound output's descriptor goes last, after the timer's when there is one.
        const int soundFd = until == WaitFor::SoundOrDeadline ? soundFd_ : -1;
        pollfd watched[5] = {{kInputFd, POLLIN, 0},
                             {signals_.WakeFd(), POLLIN, 0},
                             {signals_.BlockedFd(), POLLIN, 0},
                             {timerFd_, POLLIN, 0},
                             {-1, POLLIN, 0}};
        nfds_t watchedCount = 3;
        timespec timeout{};
        const timespec* timeoutPointer = nullptr;
        if (wake != PitInstant::Never()) {
            const std::int64_t at = clock_.ZeroNanoseconds() + RunClock::CeilNanoseconds(wake - PitInstant{});
            itimerspec alarm{};
            alarm.it_value.tv_sec = static_cast<time_t>(at / 1'000'000'000);
            alarm.it_value.tv_nsec = static_cast<long>(at % 1'000'000'000);
            if (timerFd_ >= 0 && timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &alarm, nullptr) == 0) {
                watchedCount = 4;
            } else {
                const std::int64_t ns = clock_.NanosecondsUntil(wake);
                timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
                timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
                timeoutPointer = &timeout;
            }
        }
        if (soundFd >= 0) {
            if (watchedCount == 3) watched[3] = {-1, 0, 0};
            watched[4] = {soundFd, POLLIN, 0};
            watchedCount = 5;
        }
        // EINTR and early wakes just go round again; re-arming the timer clears its expiry.
        ppoll(watched, watchedCount, timeoutPointer, nullptr);
        if (soundFd >= 0 && (watched[4].revents & POLLIN) != 0) {
            // Cleared before the console asks again, so a decision made from now on wakes the
            // next wait.
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(soundFd, &count, sizeof count);
            TakeInput(keys);
            return;
        }
    }
}

void TerminalPlatform::HoldWhileTooSmall() {
    if (signals_.Pending()) HandleSignals();
    if (renderer_.Fits()) return;
    // Asleep until a signal (a new size among them) or input, which is read only to be dropped:
    // a break still ends the run, and a closed terminal is still noticed. Input goes before the
    // signals, whose handling may show the screen again: a key typed once it is seen is kept.
    while (!renderer_.Fits()) {
        // A break seen by the signal handling just before the loop must not wait here for
        // another signal or key.
        if (breakPending_) throw RunEnded{kBreakExitStatus};
        pollfd watched[3] = {{kInputFd, POLLIN, 0}, {signals_.WakeFd(), POLLIN, 0}, {signals_.BlockedFd(), POLLIN, 0}};
        ppoll(watched, 3, nullptr, nullptr);
        DecodedInput dropped;
        ReadInput(dropped);
        HandleSignals();
        if (breakPending_ || dropped.breakRequested) throw RunEnded{kBreakExitStatus};
    }
    // Nor does a key begun in the small window and finished in the large one count.
    DecodedInput dropped;
    decoder_.Expire(PitInstant::Never(), dropped);
}

void TerminalPlatform::ReadInput(DecodedInput& input) {
    for (;;) {
        pollfd ready{kInputFd, POLLIN, 0};
        const int count = poll(&ready, 1, 0);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        if ((ready.revents & POLLIN) == 0) TerminalGone();  // POLLHUP, POLLERR or POLLNVAL alone
        std::uint8_t bytes[4096];
        const ssize_t got = read(kInputFd, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (got <= 0) TerminalGone();  // end of input or EIO: the terminal has been closed
        decoder_.Feed(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(got)), clock_.Now(), input);
    }
    if (const auto pending = decoder_.PendingDeadline()) {
        const PitInstant now = clock_.Now();
        if (*pending <= now) decoder_.Expire(now, input);
    }
}

void TerminalPlatform::TakeInput(KeyboardBuffer& keys) {
    DecodedInput input;
    ReadInput(input);
    for (KeyText& key : input.keys) keys.Push(std::move(key));
    if (input.breakRequested || breakPending_) keys.RequestBreak();
    breakPending_ = false;
}

void TerminalPlatform::HandleSignals() {
    bool repaint = false;
    while (signals_.Pending()) {
        const SignalEvents events = signals_.Take();
        if (events.terminate != 0) throw RunEnded{128 + events.terminate, events.terminate};
        if (events.interrupt) breakPending_ = true;
        if (events.suspend) {
            Suspend();
            repaint = true;
        }
        // Continued after a stop we did not ask for: the shell has had the terminal meanwhile.
        if (events.resumed || events.resized) repaint = true;
    }
    if (repaint) {
        modes_.ApplyProgramModes();
        FollowWindowSize();
        Repaint();
    }
}

void TerminalPlatform::Suspend() {
    {
        // Started from a script, the program hears of Ctrl+Z after the script has stopped and the
        // shell has taken the terminal back: giving it back must not stop the process on its way.
        const TerminalOutputFromBackground evenInTheBackground;
        renderer_.Suspend();
        modes_.Restore();
    }
    signals_.StopProcess();
}

void TerminalPlatform::FollowWindowSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) renderer_.Resize(size.ws_row, size.ws_col);
    else renderer_.Invalidate();
}

void TerminalPlatform::Repaint() {
    renderer_.Invalidate();
    renderer_.Show(presented_ ? &*presented_ : nullptr);
}

}  // namespace zelvoria
