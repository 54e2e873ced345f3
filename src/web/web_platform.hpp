#pragma once
// The platform in a web page: the screen on an 80x25 canvas (with its text mirror), keys from the
// page's key events, the clock from performance.now(), and waits that give the browser back its
// thread (ASYNCIFY) until the deadline, a key or, for the sound, a change of the audio context.
//
// A clock reading taken after a screen is presented waits until the frame that shows it has been
// painted, as a reading after a tone waits until the tone is heard: a time measured from a screen
// counts from when it is on the display. While the page is hidden no frame is painted, so the run
// holds there until it is shown again.

#include <array>
#include <cstdint>

#include "console/platform.hpp"
#include "web/page_clock.hpp"
#include "web/wait_work.hpp"

namespace zelvoria {

class WebPlatform final : public Platform {
public:
    WebPlatform();

    const PageClock& Clock() const { return clock_; }
    // `work` runs at every wait, and as often as it asks while the program waits (must outlive
    // the platform's use; null for none).
    void SetWaitWork(WaitWork* work) { work_ = work; }

    PitInstant Now() override;
    PitDuration SinceMidnightAtZero() override { return sinceMidnightAtZero_; }
    void Present(const Screen& screen) override;
    void Poll(KeyboardBuffer& keys) override;
    void Wait(PitInstant deadline, WaitFor until, KeyboardBuffer& keys) override;

private:
    PageClock clock_;
    PitDuration sinceMidnightAtZero_;
    WaitWork* work_ = nullptr;
    std::array<std::uint8_t, Screen::kRows * Screen::kColumns * 4> cells_{};
};

}  // namespace zelvoria
