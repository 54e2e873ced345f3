#include "console/terminal/palette.hpp"

#include <array>

#include "console/pc_palette.hpp"

namespace zelvoria {
namespace {

// Levels 0x00, 0x55, 0xAA and 0xFF of the PC palette become cube levels 0, 95, 175 and 255 of the
// xterm palette, except the two greys, which sit closer to the grey ramp (168 and 88).
constexpr std::array<PaletteEntry, 16> kPalette{{
    {16, 0, false},   //  0 black         -> cube 0,0,0
    {19, 4, false},   //  1 blue          -> cube 0,0,175
    {34, 2, false},   //  2 green         -> cube 0,175,0
    {37, 6, false},   //  3 cyan          -> cube 0,175,175
    {124, 1, false},  //  4 red           -> cube 175,0,0
    {127, 5, false},  //  5 magenta       -> cube 175,0,175
    {130, 3, false},  //  6 brown         -> cube 175,95,0 (ANSI yellow)
    {248, 7, false},  //  7 light grey    -> grey ramp 168
    {240, 0, true},   //  8 dark grey     -> grey ramp 88 (ANSI bright black)
    {63, 4, true},    //  9 light blue    -> cube 95,95,255
    {83, 2, true},    // 10 light green   -> cube 95,255,95
    {87, 6, true},    // 11 light cyan    -> cube 95,255,255
    {203, 1, true},   // 12 light red     -> cube 255,95,95
    {207, 5, true},   // 13 light magenta -> cube 255,95,255
    {227, 3, true},   // 14 yellow        -> cube 255,255,95
    {231, 7, true},   // 15 white         -> cube 255,255,255
}};

TerminalColor ColorIn(ColorMode mode, PcColor color) {
    const PaletteEntry& entry = PaletteEntryOf(color);
    switch (mode) {
    case ColorMode::Direct: {
        // Direct-colour terminals read values below 8 as the theme's ANSI colours: black is
        // sent as the nearest value above them, which no eye tells from black.
        const std::uint32_t rgb = RgbOf(color);
        return {static_cast<int>(rgb < 8 ? 8 : rgb), false};
    }
    case ColorMode::Xterm256:
        return {entry.xterm256, false};
    case ColorMode::Ansi16:
        return {entry.ansi + (entry.bright ? 8 : 0), false};
    case ColorMode::Ansi8:
    case ColorMode::Monochrome:
        return {entry.ansi, entry.bright};
    }
    return {};
}

}  // namespace

ColorMode ColorModeFor(bool hasColors, int colors, bool directRgb) {
    if (!hasColors || colors < 8) return ColorMode::Monochrome;
    if (directRgb && colors >= 0x1000000) return ColorMode::Direct;
    if (colors >= 256) return ColorMode::Xterm256;
    if (colors >= 16) return ColorMode::Ansi16;
    return ColorMode::Ansi8;
}

const PaletteEntry& PaletteEntryOf(PcColor color) { return kPalette[static_cast<std::size_t>(Number(color))]; }

TerminalColor ForegroundColor(ColorMode mode, PcColor color) { return ColorIn(mode, color); }

TerminalColor BackgroundColor(ColorMode mode, PcColor pcColor) {
    TerminalColor color = ColorIn(mode, PcColorNumbered(Number(pcColor) & 7));
    color.bold = false;
    return color;
}

}  // namespace zelvoria
