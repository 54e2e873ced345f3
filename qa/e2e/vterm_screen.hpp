#pragma once
// A terminal emulator (libvterm) fed with a program's output: the cells, colours and modes a
// user's terminal would show, and the bytes that terminal sends for key presses and replies.

#include <vterm_keycodes.h>

#include <functional>
#include <string>
#include <string_view>

#include "pc_colors.hpp"
#include "utf8.hpp"

struct VTerm;
struct VTermScreen;

namespace zelvoria::e2e {

// How the program gave a colour: not at all (the terminal's own), as an entry of the terminal's
// palette (0 to 7 the ANSI colours, 8 to 15 their bright forms, 16 to 255 xterm's cube and greys),
// or as its red, green and blue.
struct ColourGiven {
    enum class Kind { Default, Palette, Rgb };
    Kind kind = Kind::Default;
    int paletteIndex = -1;  // for Kind::Palette
};

struct ScreenCell {
    char32_t glyph = U' ';  // a never-written cell reads as a space
    Rgb foreground;         // as shown: reverse video already applied
    Rgb background;
    ColourGiven foregroundGiven;  // likewise
    ColourGiven backgroundGiven;
    bool blink = false;
    bool bold = false;
    // In the terminal's own colours: neither colour set by the program, no reverse video.
    bool defaultColours = true;
};

struct EmulatorOptions {
    // Off: the emulator ignores the program's switches to and from the alternate screen, as GNU
    // screen does unless told otherwise, and everything is drawn on the one screen.
    bool alternateScreen = true;
};

class VtermScreen {
public:
    VtermScreen(int rows, int columns, EmulatorOptions options = {});
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    // Where the emulator's own output goes: key presses and answers to terminal queries.
    void SetTerminalOutput(std::function<void(std::string_view)> sink);

    // The program's output as it arrives. libvterm 0.1 misreads the colour-space field that
    // ncurses' direct-colour descriptions write (the empty one in "38:2::R:G:B"), so it is taken
    // out on the way in; an escape sequence cut off at the end of `bytes` waits for its rest.
    void Feed(std::string_view bytes);
    void Resize(int rows, int columns);

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    // Rows and columns count from 1.
    ScreenCell CellAt(int row, int column) const;
    std::string RowText(int row) const;  // UTF-8
    // Every row, numbered, for failure messages.
    std::string Dump() const;

    // The last states the program set (a fresh terminal: cursor visible, main screen).
    bool CursorVisible() const { return cursorVisible_; }
    bool AlternateScreen() const { return alternateScreen_; }
    // True when text written now would come out in the terminal's default colours, plain.
    bool PenIsDefault() const;
    // Where the cursor is, hidden or not; rows and columns from 1.
    int CursorRow() const;
    int CursorColumn() const;
    // Palette entry `index` as this emulator shows it.
    Rgb PaletteColour(int index) const;

    // Key presses, encoded as this terminal encodes them in the modes the program set.
    void TypeCharacter(char32_t character, VTermModifier modifiers = VTERM_MOD_NONE);
    void TypeText(std::string_view utf8);
    void PressKey(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);

private:
    static int OnTerminalProperty(int property, void* value, void* self);

    VTerm* terminal_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int rows_;
    int columns_;
    bool cursorVisible_ = true;
    bool alternateScreen_ = false;
    std::function<void(std::string_view)> output_;
    std::string unfinished_;  // the start of an escape sequence whose rest has not come yet
};

using qa::DecodeUtf8;
using qa::EncodeUtf8;

}  // namespace zelvoria::e2e
