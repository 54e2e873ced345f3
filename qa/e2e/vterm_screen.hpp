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

struct ScreenCell {
    char32_t glyph = U' ';  // a never-written cell reads as a space
    Rgb foreground;         // as shown: reverse video already applied
    Rgb background;
    bool blink = false;
    bool bold = false;
    // In the terminal's own colours: neither colour set by the program, no reverse video.
    bool defaultColours = true;
};

class VtermScreen {
public:
    VtermScreen(int rows, int columns);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    // Where the emulator's own output goes: key presses and answers to terminal queries.
    void SetTerminalOutput(std::function<void(std::string_view)> sink);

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
};

using qa::DecodeUtf8;
using qa::EncodeUtf8;

}  // namespace zelvoria::e2e
