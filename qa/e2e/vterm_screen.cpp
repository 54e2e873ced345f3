/*
 * Wraps a libvterm terminal: program output goes in through Feed, and cells, pen and cursor are
 * read back as plain values. Feed holds back an unfinished escape sequence and rewrites colour
 * sequences before libvterm parses them. Key presses are encoded by libvterm and leave through the
 * output callback, as do its answers to queries. Cursor visibility and the alternate screen are
 * tracked by a property callback, since they arrive as events.
 */
#include "vterm_screen.hpp"

#include <vterm.h>

#include <stdexcept>

namespace zelvoria::e2e {

namespace {

// The conversion overwrites its argument, so the colour is taken by value: CellAt still needs the
// original to tell default and palette colours apart.
Rgb ShownColour(const VTermScreen* screen, VTermColor colour) {
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return {colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

// Where an escape sequence that `bytes` ends inside begins, or npos when it ends outside one.
std::size_t UnfinishedSequenceStart(std::string_view bytes) {
    // Only the last escape can be unfinished, as a later one would have cut off any before it.
    const std::size_t escape = bytes.rfind('\x1b');
    if (escape == std::string_view::npos) return escape;
    if (escape + 1 == bytes.size()) return escape;
    if (bytes[escape + 1] != '[') return std::string_view::npos;
    // Bytes 0x20 to 0x3F are parameters and intermediates, so the sequence goes on. "ab", Esc,
    // "[38:2" gives 2; with an "m" added it gives npos.
    for (std::size_t index = escape + 2; index < bytes.size(); ++index) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        if (byte < 0x20 || byte > 0x3F) return std::string_view::npos;  // its final byte, or not a sequence
    }
    return escape;
}

// "38:2::R:G:B" (and 48, the background) as "38:2:R:G:B", the form libvterm 0.1 reads.
std::string WithoutColourSpaces(std::string bytes) {
    for (const std::string_view form : {"38:2::", "48:2::"}) {
        for (std::size_t at = bytes.find(form); at != std::string::npos; at = bytes.find(form, at)) {
            // Drops the second colon of the pair: "38:2::255:0:0" becomes "38:2:255:0:0". Each
            // pass shortens the text, so the search ends.
            bytes.erase(at + form.size() - 1, 1);
        }
    }
    return bytes;
}

ColourGiven GivenColour(const VTermColor& colour, bool foreground) {
    // Tested first because the default mark is a flag beside the colour's type: a default colour
    // is also indexed or RGB.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return {};
    if (VTERM_COLOR_IS_INDEXED(&colour)) return {ColourGiven::Kind::Palette, colour.indexed.idx};
    return {ColourGiven::Kind::Rgb};
}

}  // namespace

VtermScreen::VtermScreen(int rows, int columns, EmulatorOptions options) : rows_(rows), columns_(columns) {
    terminal_ = vterm_new(rows, columns);
    if (terminal_ == nullptr) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(terminal_, 1);
    vterm_output_set_callback(
        terminal_,
        [](const char* bytes, size_t length, void* self) {
            auto& me = *static_cast<VtermScreen*>(self);
            // Until a sink is set, the bytes are dropped.
            if (me.output_) me.output_(std::string_view(bytes, length));
        },
        this);
    screen_ = vterm_obtain_screen(terminal_);
    // Static because libvterm keeps the pointer to the table, not a copy.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks table{};
        table.settermprop = [](VTermProp property, VTermValue* value, void* self) {
            return OnTerminalProperty(property, value, self);
        };
        return table;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, options.alternateScreen ? 1 : 0);
    // Comes after the callbacks are set, so the properties the reset announces reach
    // OnTerminalProperty.
    vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() { vterm_free(terminal_); }

int VtermScreen::OnTerminalProperty(int property, void* value, void* self) {
    auto& me = *static_cast<VtermScreen*>(self);
    const auto& setting = *static_cast<VTermValue*>(value);
    if (property == VTERM_PROP_CURSORVISIBLE) me.cursorVisible_ = setting.boolean != 0;
    if (property == VTERM_PROP_ALTSCREEN) me.alternateScreen_ = setting.boolean != 0;
    // Zero would tell libvterm that the property was refused, so those not recorded here are
    // accepted too.
    return 1;
}

void VtermScreen::SetTerminalOutput(std::function<void(std::string_view)> sink) {
    output_ = std::move(sink);
}

void VtermScreen::Feed(std::string_view bytes) {
    // A colour form split between two calls would escape the rewriting. After "x", Esc, "[38:2:"
    // only "x" is written; when ":1:2:3m" follows, the joined sequence is rewritten to
    // "38:2:1:2:3m" and written whole.
    std::string arrived = unfinished_ + std::string(bytes);
    const std::size_t cut = UnfinishedSequenceStart(arrived);
    // The tail must be saved before the resize below cuts it off.
    unfinished_ = cut == std::string::npos ? std::string() : arrived.substr(cut);
    if (cut != std::string::npos) arrived.resize(cut);
    if (arrived.empty()) return;
    const std::string readable = WithoutColourSpaces(std::move(arrived));
    vterm_input_write(terminal_, readable.data(), readable.size());
    vterm_screen_flush_damage(screen_);
}

void VtermScreen::Resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(terminal_, rows, columns);
}

ScreenCell VtermScreen::CellAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    ScreenCell shown;
    shown.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    shown.foreground = ShownColour(screen_, cell.fg);
    shown.background = ShownColour(screen_, cell.bg);
    shown.foregroundGiven = GivenColour(cell.fg, true);
    shown.backgroundGiven = GivenColour(cell.bg, false);
    // libvterm reports the colours unswapped, with reverse as a separate attribute.
    if (cell.attrs.reverse) {
        std::swap(shown.foreground, shown.background);
        std::swap(shown.foregroundGiven, shown.backgroundGiven);
    }
    shown.blink = cell.attrs.blink != 0;
    shown.bold = cell.attrs.bold != 0;
    // Reverse needs its own test: a reversed cell with no colours set has Default for both given
    // colours, yet does not look like the terminal's own.
    shown.defaultColours = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) &&
                           cell.attrs.reverse == 0;
    return shown;
}

// Blanks are kept, so there is one glyph per column, but byte offsets differ from columns once a
// glyph is not ASCII.
std::string VtermScreen::RowText(int row) const {
    std::u32string text;
    for (int column = 1; column <= columns_; ++column) text += CellAt(row, column).glyph;
    return EncodeUtf8(text);
}

std::string VtermScreen::Dump() const {
    std::string dump;
    for (int row = 1; row <= rows_; ++row) {
        char number[16];
        std::snprintf(number, sizeof number, "%2d|", row);
        // The closing bar makes trailing blanks visible.
        dump += number + RowText(row) + "|\n";
    }
    return dump;
}

bool VtermScreen::PenIsDefault() const {
    VTermState* state = vterm_obtain_state(terminal_);
    VTermValue value{};
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
    if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
    if (!VTERM_COLOR_IS_DEFAULT_BG(&value.color)) return false;
    for (VTermAttr attribute : {VTERM_ATTR_BOLD, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE,
                                VTERM_ATTR_UNDERLINE, VTERM_ATTR_ITALIC}) {
        vterm_state_get_penattr(state, attribute, &value);
        // Underline is a number and the others are booleans, but both are ints in the union, so
        // one test serves.
        if (value.number != 0) return false;
    }
    return true;
}

int VtermScreen::CursorRow() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
    return position.row + 1;
}

int VtermScreen::CursorColumn() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
    return position.col + 1;
}

// Converted as in CellAt, so the result can be compared with a cell's shown colours.
Rgb VtermScreen::PaletteColour(int index) const {
    VTermColor colour{};
    vterm_state_get_palette_color(vterm_obtain_state(terminal_), index, &colour);
    return ShownColour(screen_, colour);
}

void VtermScreen::TypeCharacter(char32_t character, VTermModifier modifiers) {
    vterm_keyboard_unichar(terminal_, character, modifiers);
}

void VtermScreen::TypeText(std::string_view utf8) {
    // libvterm takes one code point at a time, so the text is decoded first.
    for (char32_t character : DecodeUtf8(utf8)) TypeCharacter(character);
}

void VtermScreen::PressKey(VTermKey key, VTermModifier modifiers) {
    vterm_keyboard_key(terminal_, key, modifiers);
}

}  // namespace zelvoria::e2e
