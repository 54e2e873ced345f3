/*
 * Runs the program's screen, keys, clock and waits on top of the page bridge. `Wait` is the
 * centre: it polls keys, reads the clock, lets the wait work run and then sleeps until the
 * earliest thing due. `Now` and `Wait` can yield to the browser, so page events may be queued
 * during either call.
 */
#include "web/web_platform.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

#include "console/cp437.hpp"
#include "console/pc_palette.hpp"
#include "web/browser_keys.hpp"
#include "web/page_bridge.hpp"

namespace zelvoria {
namespace {

// "key\tcode\tmodifiers" as the page queues a key event.
std::optional<BrowserKey> ParseKeyEvent(std::string_view text) {
    // "a\tKeyA\tc" has its tabs at 1 and 6, giving key "a", code "KeyA" (4 characters from 2) and
    // Ctrl held.
    const std::size_t first = text.find('\t');
    const std::size_t second = first == std::string_view::npos ? first : text.find('\t', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::string_view modifiers = text.substr(second + 1);
    BrowserKeyEvent event{text.substr(0, first), text.substr(first + 1, second - first - 1), {}};
    event.modifiers.shift = modifiers.find('s') != std::string_view::npos;
    event.modifiers.alt = modifiers.find('a') != std::string_view::npos;
    event.modifiers.ctrl = modifiers.find('c') != std::string_view::npos;
    return ReadBrowserKey(event);
}

// The time of day when performance.now() read `zeroMs`.
PitDuration SinceMidnightAt(double zeroMs) {
    // Takes off the time run since zero: 5 ms after it, a reading of 36000005 gives 36000000. If
    // midnight fell in between, the result is negative and becomes 0.
    const double midnightMs = page::MillisecondsSinceMidnight() - (page::NowMs() - zeroMs);
    return PitDuration::FromNanoseconds(static_cast<std::int64_t>(std::max(0.0, midnightMs) * 1e6));
}

void SetUpPage() {
    std::array<std::uint32_t, 16> palette{};
    for (int i = 0; i < 16; ++i) palette[static_cast<std::size_t>(i)] = RgbOf(PcColorNumbered(i));
    std::array<std::uint32_t, 256> glyphs{};
    for (int code = 0; code < 256; ++code) {
        glyphs[static_cast<std::size_t>(code)] = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    }
    page::SetUp(palette.data(), glyphs.data());
}

}  // namespace

// `clock_` is declared before `sinceMidnightAtZero_` and so is initialised first, which the second
// initialiser relies on.
WebPlatform::WebPlatform() : clock_(page::NowMs()), sinceMidnightAtZero_(SinceMidnightAt(clock_.ZeroMs())) {
    SetUpPage();
}

PitInstant WebPlatform::Now() {
    // The paint has to come before the reading; the other way round, the time would precede the
    // screen's appearance.
    if (page::PaintPending()) page::AwaitPaint();
    return clock_.InstantAt(page::NowMs());
}

void WebPlatform::Present(const Screen& screen) {
    std::size_t i = 0;
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            // Cells go row by row, four bytes each, so row 2, column 1 starts at byte 320.
            const Cell& cell = screen.At(row, column);
            cells_[i++] = cell.code;
            cells_[i++] = static_cast<std::uint8_t>(Number(cell.foreground));
            cells_[i++] = static_cast<std::uint8_t>(Number(cell.background));
            cells_[i++] = cell.blink ? 1 : 0;
        }
    }
    page::Present(cells_.data());
}

void WebPlatform::Poll(KeyboardBuffer& keys) {
    while (const std::optional<std::string> event = page::TakeKeyEvent()) {
        const std::optional<BrowserKey> key = ParseKeyEvent(*event);
        if (!key) continue;
        if (key->isBreak) keys.RequestBreak();
        else keys.Push(key->text);
    }
}

void WebPlatform::Wait(PitInstant deadline, WaitFor until, KeyboardBuffer& keys) {
    for (;;) {
        Poll(keys);
        // Keys are checked before the deadline, so a key already queued ends the wait even when
        // the deadline has passed. A break ends every kind of wait.
        if (keys.BreakRequested() || (until == WaitFor::KeyOrDeadline && !keys.Empty())) return;
        const PitInstant now = Now();
        if (now >= deadline) return;
        const PitInstant workDue = work_ != nullptr ? work_->Run(now) : PitInstant::Never();
        const PitInstant wake = std::min(deadline, workDue);
        // `Never` stands for no limit, not for a moment the clock could convert, so it becomes
        // infinity.
        const double untilMs = wake == PitInstant::Never() ? std::numeric_limits<double>::infinity() : clock_.MsAt(wake);
        const bool onSound = until == WaitFor::SoundOrDeadline;
        // Waiting for a key with nothing else to end the wait: what the page tells its tests and
        // figures as the program's "waiting for the user".
        const bool forKey = until == WaitFor::KeyOrDeadline && deadline == PitInstant::Never();
        // The sleep may end early, for instance on a key this wait does not ask for; the loop then
        // checks everything afresh and runs the work again.
        page::Sleep(untilMs, onSound, forKey);
        // A change of the audio context may be the sound's decision: the console asks again.
        if (onSound) return;
    }
}

}  // namespace zelvoria
