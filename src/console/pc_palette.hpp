#pragma once
// The 16 PC text colours as the PC shows them, 0xRRGGBB: what the web page paints, and what a
// terminal with direct colour is given (its other colour modes are the terminal's own,
// console/terminal/palette.hpp).

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/pc_color.hpp"

namespace zelvoria {

inline constexpr std::array<std::uint32_t, 16> kPcPaletteRgb{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr std::uint32_t RgbOf(PcColor color) { return kPcPaletteRgb[static_cast<std::size_t>(Number(color))]; }

}  // namespace zelvoria
