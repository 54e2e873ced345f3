#pragma once
// The real platform: the console on the terminal of standard input and output. The screen goes
// out through ncursesw, keys come in as bytes read from standard input and decoded here, the clock
// is CLOCK_MONOTONIC (a RunClock the sound output shares). Signals are acted on at the next
// poll, wait, clock reading or screen update: Ctrl+C requests a break, which wakes any wait, every
// other signal that would end the process ends the run, Ctrl+Z suspends, a new window size is
// followed at once.
//
// While the window is smaller than the screen, the run holds: Present, Poll, Wait and Now do not
// return until the screen can be shown whole again, and keys typed meanwhile are dropped (the user
// could not see what they would answer). The clock and the tones go on in their own time.

#include <optional>

#include "console/terminal/key_decoder.hpp"
#include "console/platform.hpp"
#include "console/run_clock.hpp"
#include "console/terminal/signals.hpp"
#include "console/terminal/terminal_modes.hpp"
#include "console/terminal/terminal_renderer.hpp"

namespace zelvoria {

// Whether standard input and output are both terminals: the program needs nothing less.
bool StandardStreamsAreTerminals();

class TerminalPlatform final : public Platform {
public:
    // Takes over the terminal of standard input and output. Throws std::runtime_error when it
    // cannot (not a terminal, a terminal type ncurses does not know), having changed nothing.
    TerminalPlatform();
    // Gives the terminal back.
    ~TerminalPlatform() override;
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;

    // The run's clock, which the sound output shares.
    const RunClock& Clock() const { return clock_; }

    // Puts the terminal back as it was found: modes, normal screen, cursor shown, colours reset.
    // Later calls do nothing, and the platform must not be used after it.
    void GiveBack();

    // Present, Poll, Wait and Now throw RunEnded{128 + signal} after a signal that ends the run,
    // RunEnded{128 + SIGHUP} when the terminal is gone (end of input or an input error), and
    // RunEnded{kBreakExitStatus} for a break while the run holds for a larger window (there is no
    // keyboard buffer to hand it to then).
    PitInstant Now() override;
    PitDuration SinceMidnightAtZero() override { return clock_.SinceMidnightAtZero(); }
    void Present(const Screen& screen) override;
    void Poll(KeyboardBuffer& keys) override;
    void Wait(PitInstant deadline, WaitFor until, KeyboardBuffer& keys) override;
    void WatchSound(int fd) override { soundFd_ = fd; }

private:
    void HandleSignals();
    void Suspend();
    void FollowWindowSize();
    void Repaint();
    void HoldWhileTooSmall();
    void ReadInput(DecodedInput& input);
    void TakeInput(KeyboardBuffer& keys);

    RunClock clock_;
    // Waits with a deadline end on this timer, armed at the deadline itself: a poll timeout would
    // get a slack of a thousandth of its length from the kernel (2 ms on a 2 s pause). -1 when
    // there is none; the poll timeout then does.
    int timerFd_ = -1;
    int soundFd_ = -1;  // readable when the sound output has decided something (WaitFor::SoundOrDeadline)
    TerminalModes modes_;
    SignalWatch signals_;
    TerminalRenderer renderer_;
    KeyDecoder decoder_;
    std::optional<Screen> presented_;  // the screen last presented, for repaints
    bool breakPending_ = false;        // Ctrl+C seen, not yet passed to a keyboard buffer
    bool firstScreenShown_ = false;
    bool givenBack_ = false;
};

}  // namespace zelvoria
