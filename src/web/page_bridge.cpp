/*
 * Carries the program's requests to the page's script and brings the answers back. The `EM_JS`
 * functions hold JavaScript bodies that read and write the program's memory through the heap
 * views, and the `zelvoria::page` functions below wrap them in C++ types. Calls finish at once,
 * except waiting for a paint and sleeping, which suspend the C++ stack while the browser runs.
 */
#include "web/page_bridge.hpp"

#include <emscripten.h>

#include <array>
#include <cmath>

// The page's script defines `zelvoriaPage` (src/web/page/zelvoria_page.js, put before the
// program's own code); every function here is one call into it.

EM_JS(double, zelvoria_local_ms_since_midnight, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});

// A pointer arrives as a byte address, so `>> 2` turns it into an index of 32-bit elements.
// `slice` copies, so the page may keep both tables after the caller's arrays are gone.
EM_JS(void, zelvoria_set_up, (const std::uint32_t* palette, const std::uint32_t* glyphs), {
    zelvoriaPage.setUp(HEAPU32.slice(palette >> 2, (palette >> 2) + 16), HEAPU32.slice(glyphs >> 2, (glyphs >> 2) + 256));
});

// `subarray` is a view of the caller's 8000 bytes, not a copy: the next screen written there shows
// through it.
EM_JS(void, zelvoria_present, (const std::uint8_t* cells), {
    zelvoriaPage.present(HEAPU8.subarray(cells, cells + 80 * 25 * 4));
});

EM_ASYNC_JS(void, zelvoria_await_paint, (), {
    await zelvoriaPage.painted();
});

EM_JS(int, zelvoria_paint_pending, (), {
    return zelvoriaPage.paintPending() ? 1 : 0;
});

// -1 means that no event is queued, which keeps it apart from a text of length 0.
EM_JS(int, zelvoria_take_key_event, (char* buffer, int size), {
    const text = zelvoriaPage.takeKeyEvent();
    if (text === null) return -1;
    stringToUTF8(text, buffer, size);
    return Math.min(lengthBytesUTF8(text), size - 1);
});

EM_ASYNC_JS(void, zelvoria_sleep, (double untilMs, int onSound, int forKey), {
    await zelvoriaPage.sleep(untilMs, onSound !== 0, forKey !== 0);
});

// `out` must have room for every double in `times` and be aligned to 8 bytes, or `>> 3` would
// point at the wrong element.
EM_JS(int, zelvoria_read_audio_times, (double* out), {
    const times = zelvoriaPage.audioTimes();
    if (times === null) return 0;
    HEAPF64.set(times, out >> 3);
    return 1;
});

EM_JS(int, zelvoria_audio_state, (), {
    return zelvoriaPage.audioState();
});

EM_JS(void, zelvoria_sleep_audio, (), {
    zelvoriaPage.sleepAudio();
});

EM_JS(void, zelvoria_wake_audio, (), {
    zelvoriaPage.wakeAudio();
});

EM_JS(void, zelvoria_play_audio, (const float* samples, int frames, double firstFrame), {
    zelvoriaPage.playAudio(HEAPF32.subarray(samples >> 2, (samples >> 2) + frames), firstFrame);
});

EM_JS(void, zelvoria_note_heard_at, (double pageMs), {
    zelvoriaPage.noteHeardAt(pageMs);
});
EM_JS(void, zelvoria_show_status, (const char* text), {
    zelvoriaPage.showStatus(UTF8ToString(text));
});

EM_JS(void, zelvoria_show_end, (const char* text), {
    zelvoriaPage.showEnd(UTF8ToString(text));
});

namespace zelvoria::page {

double NowMs() { return emscripten_get_now(); }
double MillisecondsSinceMidnight() { return zelvoria_local_ms_since_midnight(); }

void SetUp(const std::uint32_t* palette, const std::uint32_t* glyphs) { zelvoria_set_up(palette, glyphs); }
void Present(const std::uint8_t* cells) { zelvoria_present(cells); }
void AwaitPaint() { zelvoria_await_paint(); }
bool PaintPending() { return zelvoria_paint_pending() != 0; }

std::optional<std::string> TakeKeyEvent() {
    std::array<char, 256> buffer{};
    const int length = zelvoria_take_key_event(buffer.data(), static_cast<int>(buffer.size()));
    if (length < 0) return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

void Sleep(double untilMs, bool onSound, bool forKey) { zelvoria_sleep(untilMs, onSound ? 1 : 0, forKey ? 1 : 0); }

// The page's number is cast unchecked, so it has to follow the enum's order: 0 Unavailable, 1
// Asleep, 2 Running.
AudioState ReadAudioState() { return static_cast<AudioState>(zelvoria_audio_state()); }

std::optional<AudioTimes> ReadAudioTimes() {
    std::array<double, 4> values{};
    if (zelvoria_read_audio_times(values.data()) == 0) return std::nullopt;
    // The page fills the array in the order of the fields of `AudioTimes`; reordering either side
    // alone would mix up seconds, milliseconds and the sample rate.
    return AudioTimes{values[0], values[1], values[2], values[3]};
}

void SleepAudio() { zelvoria_sleep_audio(); }
void WakeAudio() { zelvoria_wake_audio(); }

void PlayAudio(const float* samples, int frames, double firstFrame) { zelvoria_play_audio(samples, frames, firstFrame); }

void NoteHeardAt(double pageMs) { zelvoria_note_heard_at(pageMs); }
void ShowStatus(const std::string& text) { zelvoria_show_status(text.c_str()); }
void ShowEnd(const std::string& text) { zelvoria_show_end(text.c_str()); }

}  // namespace zelvoria::page
