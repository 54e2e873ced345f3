#pragma once
// The edges of the console: where the screen is shown, where keys come from and what the clock
// says; tones go to a ToneSink of their own. The real terminal and the simulated platform of the
// test suite both implement it; the console above it is the same code in both.

#include <cstdint>

#include "console/keyboard_buffer.hpp"
#include "console/pit_time.hpp"
#include "console/screen.hpp"

namespace zelvoria {

// What ends a wait besides a break: the deadline alone, a key typed before it, or the sound
// output's word that it has decided when a tone is heard (the descriptor given to WatchSound
// becoming readable; the waiting console then asks again).
enum class WaitFor : std::uint8_t {
    Deadline,
    KeyOrDeadline,
    SoundOrDeadline,
};

class Platform {
public:
    virtual ~Platform() = default;

    // Now, on the monotonic clock of the run.
    virtual PitInstant Now() = 0;
    // Local time of day at instant zero.
    virtual PitDuration SinceMidnightAtZero() = 0;

    // Puts the screen in front of the user. The console calls it before every observation (a key
    // read, a clock reading, a wait, a tone), only when the screen changed since the last call.
    virtual void Present(const Screen& screen) = 0;

    // Takes whatever input has arrived into `keys`, without waiting.
    virtual void Poll(KeyboardBuffer& keys) = 0;
    // Sleeps until `deadline` (PitInstant::Never() for no limit), taking input into `keys`
    // meanwhile; for WaitFor::KeyOrDeadline it returns as soon as a key is in `keys`. A break
    // wakes every wait at once, so the console can end the run where it stands. Never returns
    // before the deadline otherwise.
    virtual void Wait(PitInstant deadline, WaitFor until, KeyboardBuffer& keys) = 0;

    // The descriptor that WaitFor::SoundOrDeadline watches (ToneSink::DecisionFd); -1 for none,
    // when such a wait ends on its deadline alone.
    virtual void WatchSound(int fd) { (void)fd; }
};

}  // namespace zelvoria
