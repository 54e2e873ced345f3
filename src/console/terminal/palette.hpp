#pragma once
// The 16 PC text colours as a terminal shows them. Where the terminal can, each colour is the PC
// palette's own value (direct colour, console/pc_palette.hpp) or the nearest entry of the xterm
// 256-colour palette;
// otherwise it is the ANSI colour of the same hue, with bold (or the bright ANSI colours) for the
// bright half of the palette.

#include <cstdint>

#include "console/pc_color.hpp"

namespace zelvoria {

enum class ColorMode {
    Monochrome,  // no colours: bright as bold, a non-black background as reverse video
    Ansi8,       // 8 colours: bright foregrounds as bold
    Ansi16,      // 16 colours: bright foregrounds as colours 8 to 15
    Xterm256,    // the xterm 256-colour palette
    Direct,      // colour numbers are 0xRRGGBB values
};

// The mode for a terminal that reports `colors` colours; `directRgb` when its description
// says colour numbers are RGB values.
ColorMode ColorModeFor(bool hasColors, int colors, bool directRgb);

struct PaletteEntry {
    int xterm256;          // nearest xterm-256 entry (16 to 255, never the reconfigurable 0 to 15)
    int ansi;              // ANSI colour 0 to 7 of the same hue
    bool bright;           // one of colours 8 to 15
};

// The table's row for `color`.
const PaletteEntry& PaletteEntryOf(PcColor color);

struct TerminalColor {
    int number = 0;     // the colour number to give the terminal
    bool bold = false;  // the brightness has to come from bold
};

// How PC colour `color` shows in `mode`. Backgrounds are the first 8 colours and never need bold.
TerminalColor ForegroundColor(ColorMode mode, PcColor color);
TerminalColor BackgroundColor(ColorMode mode, PcColor color);

}  // namespace zelvoria
