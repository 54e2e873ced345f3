#pragma once
// The 16 PC text colours by name, in the PC's own numbering, and the foreground the screens set:
// one of them, steady or blinking (the PC's foregrounds 16 to 31).

#include <cstdint>
#include <string_view>

namespace zelvoria {

enum class PcColor : std::uint8_t {
    Black,
    Blue,
    Green,
    Cyan,
    Red,
    Magenta,
    Brown,
    LightGrey,
    DarkGrey,
    LightBlue,
    LightGreen,
    LightCyan,
    LightRed,
    LightMagenta,
    Yellow,
    White,
};

// The colour's PC number, 0 to 15.
constexpr int Number(PcColor color) { return static_cast<int>(color); }

// PC colour number `number`; only its low four bits count, as on the PC.
constexpr PcColor PcColorNumbered(int number) { return static_cast<PcColor>(number & 15); }

// A foreground colour: a plain PcColor is steady, Blinking(color) blinks.
struct Foreground {
    // Implicit, so a colour alone reads as its steady foreground at the call site.
    constexpr Foreground(PcColor steady) : color(steady) {}

    PcColor color;
    bool blinking = false;
};

constexpr Foreground Blinking(PcColor color) {
    Foreground foreground(color);
    foreground.blinking = true;
    return foreground;
}

// The PC's foreground number 0 to 31 (16 and up blink); only its low five bits count.
constexpr Foreground ForegroundNumbered(int number) {
    const PcColor color = PcColorNumbered(number);
    return (number & 16) != 0 ? Blinking(color) : Foreground(color);
}

// The English name, for messages.
constexpr std::string_view PcColorName(PcColor color) {
    constexpr std::string_view kNames[16] = {
        "black",     "blue",          "green",  "cyan",       "red",        "magenta",
        "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
        "light red", "light magenta", "yellow", "white",
    };
    return kNames[Number(color)];
}

}  // namespace zelvoria
