#pragma once
// A program running in a pseudo-terminal whose output drives a terminal emulator: what the tests
// drive. Every wait pumps the program's output into the emulator until a condition holds or a
// deadline passes; nothing waits a fixed time.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminal_differences.hpp"
#include "pty_session.hpp"
#include "vterm_screen.hpp"

namespace zelvoria::e2e {

using std::chrono::milliseconds;
inline constexpr milliseconds kDeadline{3000};
// Long enough for a lone Esc to be told from an escape sequence, short against the deadline.
inline constexpr milliseconds kQuietPeriod{150};

class TerminalRun {
public:
    // Starts the program in a window of options.rows by options.columns; an empty
    // options.program means the built zelvoria.
    explicit TerminalRun(LaunchOptions options = {}, EmulatorOptions emulator = {});

    PtySession& Session() { return session_; }
    VtermScreen& Screen() { return screen_; }
    // Every byte the program wrote to the terminal so far.
    const std::string& Output() const { return output_; }

    bool WaitUntil(const std::function<bool()>& condition, milliseconds deadline = kDeadline);
    // Waits for the emulator to show exactly this screen; on failure, the differences and a dump.
    testing::AssertionResult WaitForScreen(const ExpectedScreen& expected,
                                           milliseconds deadline = kDeadline);
    // Waits until the program has written nothing for `quiet` (it has dealt with its input).
    bool WaitForQuiet(milliseconds quiet = kQuietPeriod, milliseconds deadline = kDeadline);
    std::optional<ExitStatus> WaitForExit(milliseconds deadline = kDeadline);

    // Key presses as the emulator encodes them.
    void Type(std::string_view utf8);
    void TypeAlt(char32_t character);
    void Press(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
    // Bytes straight to the program's input.
    void SendBytes(std::string_view bytes);

    // The user resizes the window: the emulator first, then the terminal tells the program.
    void Resize(int rows, int columns);
    void Signal(int signalNumber) { session_.Signal(signalNumber); }

    // After the end: modes as before the start, cursor shown, main screen, default colours.
    testing::AssertionResult TerminalGivenBack() const;

private:
    void Pump(milliseconds timeout);

    PtySession session_;
    VtermScreen screen_;
    std::string output_;
};

// The built program, and the build's maker text shown on its menu.
std::string_view ProgramPath();
std::string_view MakerNotice();

}  // namespace zelvoria::e2e
