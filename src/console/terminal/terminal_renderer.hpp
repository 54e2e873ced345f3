#pragma once
// Draws the 80x25 screen model in the top-left corner of the terminal through ncursesw: each cell
// as its code page 437 glyph in its PC colours, only the cells changed since the last drawing, in
// one update. In a window smaller than 80x25 it shows a one-line request to enlarge it instead.

#include <map>
#include <utility>

#include "console/screen.hpp"
#include "console/terminal/palette.hpp"
#include "console/terminal/screen_changes.hpp"

struct screen;  // ncurses' SCREEN

namespace zelvoria {

class TerminalRenderer {
public:
    // Starts ncursesw on standard input and output (making sure the character set is UTF-8).
    // std::runtime_error, with a line for the user, when the terminal cannot be driven: no
    // description of it, or one without cursor addressing or clearing.
    TerminalRenderer();
    ~TerminalRenderer() { End(); }
    TerminalRenderer(const TerminalRenderer&) = delete;
    TerminalRenderer& operator=(const TerminalRenderer&) = delete;

    ColorMode Colors() const { return colorMode_; }
    // Whether the window is large enough for the whole screen.
    bool Fits() const;

    // Records the terminal modes now in force as those to come back to after a suspension.
    void RecordProgramModes();
    // Takes a new window size; the next Show draws everything afresh.
    void Resize(int rows, int columns);
    // The next Show draws everything afresh.
    void Invalidate();
    // Shows `screen` (nothing yet when null), writing only what differs from what is shown.
    void Show(const Screen* screen);

    // Leaves the terminal as found (normal screen, cursor shown, colours reset), its screen
    // cleared, until the next Show, which takes it again.
    void Suspend();
    // Leaves the terminal for good, its screen cleared; later calls do nothing.
    void End();

private:
    void Leave();
    void Refresh();
    void ShowTooSmall();
    int PairFor(int foreground, int background);

    ::screen* session_ = nullptr;
    ColorMode colorMode_ = ColorMode::Monochrome;
    ScreenCells shown_{};
    bool shownValid_ = false;
    bool tooSmallShown_ = false;
    bool hasAlternateScreen_ = true;
    std::map<std::pair<int, int>, int> pairs_;  // (foreground, background) -> colour pair
    int nextPair_ = 1;
};

}  // namespace zelvoria
