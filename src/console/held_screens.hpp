#pragma once
// Screens written while the sound the user hears lags behind the program, kept until the moment
// that puts them where they belong against that sound: a text written after a tone is seen as that
// tone is heard, not a hold before. In order; each shown no sooner than the one before it.

#include <deque>
#include <optional>

#include "console/pit_time.hpp"
#include "console/screen.hpp"

namespace zelvoria {

class HeldScreens {
public:
    // Keeps `screen` to be shown at `at` (or once the screen held before it is, if later).
    void Hold(const Screen& screen, PitInstant at);
    // The newest screen due by `now`, taken out with every older one; empty when none is due.
    std::optional<Screen> TakeDue(PitInstant now);

    bool Empty() const { return held_.empty(); }
    // When the next held screen is due; PitInstant::Never() when none is held.
    PitInstant NextDue() const;
    // When the last held screen is due; PitInstant::Never() when none is held.
    PitInstant LastDue() const;

private:
    struct HeldScreen {
        Screen screen;
        PitInstant at;
    };
    std::deque<HeldScreen> held_;
};

}  // namespace zelvoria
