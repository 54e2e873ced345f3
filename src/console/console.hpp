#pragma once
// The operations every screen routine is written in: text screen and keyboard, tone, pause,
// clock and chance, under the names the screens use. It keeps the screen model, the keyboard
// buffer, the tick clock, the random generator and the tone timeline, and shows the screen on the
// platform before anything is observed, so what was written is on the terminal before the next
// key read, clock reading, wait or tone. A break (Ctrl+C) ends the run at the poll or wait that
// brings it, by RunEnded.

#include <string_view>

#include "console/held_screens.hpp"
#include "console/key_text.hpp"
#include "console/keyboard_buffer.hpp"
#include "console/number_format.hpp"
#include "console/platform.hpp"
#include "console/random.hpp"
#include "console/screen.hpp"
#include "console/tick_clock.hpp"
#include "console/tone_sink.hpp"
#include "console/tone_timeline.hpp"
#include "console/units.hpp"

namespace zelvoria {

class Console {
public:
    // Tones go to `sound`; both must outlive the console.
    Console(Platform& platform, ToneSink& sound);

    // Text screen and keyboard. Text is UTF-8 naming code page 437 glyphs (U+00A0 for code 255).
    void ClearScreen();
    void SetColor(Foreground foreground, PcColor background);
    void Locate(int row, int column);
    void PrintText(std::string_view text);
    void NewLine();
    void PrintNumber(float value);
    void PrintUsing(Picture picture, float value);
    // "" when no key waits, else the oldest key typed, removed from the buffer.
    KeyText ReadKey();
    // Sleeps until a key waits to be read: what a loop of ReadKey calls would find, without
    // spinning the processor.
    void AwaitKey();

    // Tone, pause, clock and chance. The tone queue is kept as the user hears it: Tone waits for
    // room until the tone heard now ends, the first tone of a stretch returns once the sound
    // output has said how it is heard (it may have had to wake first), and the first clock reading
    // after a tone waits until the tone is heard, dropping the keys typed before. A screen written
    // while the program stands ahead of the sound is shown when the sound has caught up.
    void Tone(Hertz frequency, ClockTicks duration);
    void Beep();
    void Delay(Seconds pause);
    float TimerSeconds();
    float Random();

    // Waits until every queued tone has been heard: the run does not end before that.
    void FinishTones();

    const Screen& GetScreen() const { return screen_; }

private:
    void PresentIfChanged();
    void ShowDueScreens();
    // Sleeps as Platform::Wait does, showing held screens as they fall due.
    void Wait(PitInstant deadline, WaitFor until);
    void QueueTone(std::int32_t divisor, PitDuration length);
    void AwaitHearing();
    void EndRunOnBreak() const;
    void AwaitTonesHeard();

    Platform& platform_;
    ToneSink& sound_;
    Screen screen_;
    KeyboardBuffer keys_;
    TickClock clock_;
    RandomGenerator random_;
    ToneTimeline tones_;
    std::uint64_t presentedVersion_ = ~std::uint64_t{0};
    // How far the program stands ahead of the sound the user hears: the hold of a stretch just
    // begun, nothing once a wait for the queue has brought it back to the sound.
    PitDuration ahead_{};
    HeldScreens held_;
};

}  // namespace zelvoria
