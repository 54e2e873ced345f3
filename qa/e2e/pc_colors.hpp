#pragma once
// The 16 PC text colours as a terminal shows them, and the classifier that tells which of them
// a colour reported by the emulator stands for. The program may show each PC colour through the
// nearest entry of a 256-colour palette, so colours are compared by class, not by exact value.

#include <array>
#include <cstdint>
#include <string>

// The program's own colour names: a header alone, with nothing of the program behind it.
#include "console/pc_color.hpp"

namespace zelvoria::e2e {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Index 0 to 15 in PC order: black, blue, green, cyan, red, magenta, brown, light grey, and the
// bright forms.
inline constexpr std::array<Rgb, 16> kPcPalette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// The PC colour closest to the given one (squared distance in RGB).
PcColor NearestPcColor(Rgb colour);

// "#RRGGBB", for failure messages.
std::string RgbText(Rgb colour);


}  // namespace zelvoria::e2e
