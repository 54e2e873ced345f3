#include "console/terminal/palette.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "console/pc_palette.hpp"

namespace zelvoria {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb Channels(std::uint32_t rgb) {
    return {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF), static_cast<int>(rgb & 0xFF)};
}

// The xterm 256-colour palette from 16 up: the 6x6x6 cube, then the grey ramp.
Rgb Xterm(int index) {
    static constexpr std::array<int, 6> kLevels{0, 95, 135, 175, 215, 255};
    if (index >= 232) {
        const int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    const int n = index - 16;
    return {kLevels[static_cast<std::size_t>(n / 36)], kLevels[static_cast<std::size_t>(n / 6 % 6)],
            kLevels[static_cast<std::size_t>(n % 6)]};
}

int DistanceSquared(Rgb a, Rgb b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// The PC palette from the colour number's bits (1 blue, 2 green, 4 red, 8 bright): 0xAA for
// each colour bit, 0x55 more on every channel for bright; brown has its green halved.
std::uint32_t PcRgb(int color) {
    const int bright = (color & 8) != 0 ? 0x55 : 0;
    const int red = ((color & 4) != 0 ? 0xAA : 0) + bright;
    int green = ((color & 2) != 0 ? 0xAA : 0) + bright;
    const int blue = ((color & 1) != 0 ? 0xAA : 0) + bright;
    if (color == 6) green = 0x55;
    return static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
}

TEST(TerminalPalette, HoldsThePcPalettesOwnValues) {
    for (int color = 0; color < 16; ++color) EXPECT_EQ(RgbOf(PcColorNumbered(color)), PcRgb(color)) << color;
}

TEST(TerminalPalette, Xterm256EntryIsTheNearestFixedOne) {
    for (int color = 0; color < 16; ++color) {
        const PaletteEntry& entry = PaletteEntryOf(PcColorNumbered(color));
        ASSERT_GE(entry.xterm256, 16) << color;
        ASSERT_LE(entry.xterm256, 255) << color;
        const Rgb wanted = Channels(RgbOf(PcColorNumbered(color)));
        const int chosen = DistanceSquared(Xterm(entry.xterm256), wanted);
        for (int index = 16; index < 256; ++index) {
            EXPECT_LE(chosen, DistanceSquared(Xterm(index), wanted)) << "colour " << color << " entry " << index;
        }
    }
}

// ANSI colours are numbered by their channels (1 red, 2 green, 4 blue); a PC colour's ANSI hue
// is its value with the bright part taken off, each channel on or off.
TEST(TerminalPalette, AnsiEntryHasTheSameHue) {
    for (int color = 0; color < 16; ++color) {
        const PaletteEntry& entry = PaletteEntryOf(PcColorNumbered(color));
        EXPECT_EQ(entry.bright, color >= 8) << color;
        const Rgb base = Channels(RgbOf(PcColorNumbered(color)) - (entry.bright ? 0x555555u : 0u));
        const int hue = (base.r > 0 ? 1 : 0) | (base.g > 0 ? 2 : 0) | (base.b > 0 ? 4 : 0);
        EXPECT_EQ(entry.ansi, hue) << color;
    }
}

TEST(TerminalPalette, EachModeShowsBrightnessItsOwnWay) {
    for (int color = 0; color < 16; ++color) {
        const PaletteEntry& entry = PaletteEntryOf(PcColorNumbered(color));
        const struct {
            ColorMode mode;
            int number;
            bool bold;
        } cases[] = {
            {ColorMode::Xterm256, entry.xterm256, false},
            {ColorMode::Ansi16, entry.ansi + (entry.bright ? 8 : 0), false},
            {ColorMode::Ansi8, entry.ansi, entry.bright},
            {ColorMode::Monochrome, entry.ansi, entry.bright},
        };
        // Direct colour: the PC colour's own value, except that values below 8 name the theme's
        // ANSI colours there; black must stay out of that range and still look black.
        const TerminalColor direct = ForegroundColor(ColorMode::Direct, PcColorNumbered(color));
        EXPECT_GE(direct.number, 8) << color;
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR((direct.number >> shift) & 0xFF, static_cast<int>((RgbOf(PcColorNumbered(color)) >> shift) & 0xFF), 8)
                << color;
        }
        EXPECT_FALSE(direct.bold);
        for (const auto& c : cases) {
            const TerminalColor foreground = ForegroundColor(c.mode, PcColorNumbered(color));
            EXPECT_EQ(foreground.number, c.number) << color;
            EXPECT_EQ(foreground.bold, c.bold) << color;
            if (color < 8) {
                const TerminalColor background = BackgroundColor(c.mode, PcColorNumbered(color));
                EXPECT_EQ(background.number, foreground.number) << color;
                EXPECT_FALSE(background.bold) << color;
            }
        }
    }
}

TEST(TerminalPalette, ModeFollowsWhatTheTerminalOffers) {
    const struct {
        bool hasColors;
        int colors;
        bool directRgb;
        ColorMode mode;
    } cases[] = {
        {false, 256, false, ColorMode::Monochrome}, {true, 0, false, ColorMode::Monochrome},
        {true, 8, false, ColorMode::Ansi8},         {true, 16, false, ColorMode::Ansi16},
        {true, 88, false, ColorMode::Ansi16},       {true, 256, false, ColorMode::Xterm256},
        {true, 256, true, ColorMode::Xterm256},     {true, 0x1000000, false, ColorMode::Xterm256},
        {true, 0x1000000, true, ColorMode::Direct},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorModeFor(c.hasColors, c.colors, c.directRgb), c.mode) << c.colors << " " << c.directRgb;
    }
}

}  // namespace
}  // namespace zelvoria
