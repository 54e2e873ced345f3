#pragma once
// What the C++ side asks of the page (src/web/page/zelvoria_page.js): the canvas and its text
// mirror, the queued key events, the waits that yield to the browser, the Web Audio context and
// the lines under the screen. Each function is one call into the page's script.

#include <cstdint>
#include <optional>
#include <string>

#include "web/audio_port.hpp"

namespace zelvoria::page {

// performance.now(), in milliseconds.
double NowMs();
// The local time of day, in milliseconds since midnight, read together with NowMs().
double MillisecondsSinceMidnight();

// The 16 colours (0xRRGGBB) and the glyph (a Unicode code point) of each of the 256 codes, given
// once before the first screen.
void SetUp(const std::uint32_t* palette, const std::uint32_t* glyphs);
// Draws 80x25 cells of four bytes each (code, foreground, background, blink) and their text
// mirror; the frame that shows them is painted at the next animation frame.
void Present(const std::uint8_t* cells);
// Until the frame with the last presented screen has been painted (returns at once if it has).
void AwaitPaint();
bool PaintPending();

// The oldest key event not yet taken, as "key\tcode\tmodifiers" (modifiers: a string of 's', 'a',
// 'c' for Shift, Alt and Ctrl), or nothing.
std::optional<std::string> TakeKeyEvent();

// Yields to the browser until performance.now() reaches `untilMs` (infinity for no limit), a key
// event arrives, or, when `onSound`, the audio context changes state.
// `forKey` says the program waits for a key and nothing else (the page tells its tests).
void Sleep(double untilMs, bool onSound, bool forKey);

zelvoria::AudioState ReadAudioState();
// The context's times, or nothing while it is not running.
std::optional<zelvoria::AudioTimes> ReadAudioTimes();
void SleepAudio();
void WakeAudio();
// Plays `frames` samples from context frame `firstFrame` on (at once, from the right place in
// them, where that has passed).
void PlayAudio(const float* samples, int frames, double firstFrame);

// A stretch's first tone is heard at this performance.now() reading (kept in the page's figures).
void NoteHeardAt(double pageMs);
// The line under the screen ("" for none).
void ShowStatus(const std::string& text);
// The run is over: the screen cleared, `text` under it, the keys no longer taken.
void ShowEnd(const std::string& text);

}  // namespace zelvoria::page
