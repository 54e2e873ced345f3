#pragma once
// The two number formats of the screens. Every number of the program is a 32-bit float.

#include <cstdint>
#include <string>

namespace zelvoria {

// The free format: a blank (or '-' when negative), the digits, one trailing blank.
// 14000 gives " 14000 ", -3 gives "-3 ", 0.5 gives " .5 ".
std::string FreeNumberText(float value);

// The pictures a number is printed in. The screens use one, and it is the only one there is.
enum class Picture : std::uint8_t {
    // "##.####", the seconds of the reflex test: a 7-character field, rounded to 4 decimals with
    // halves away from zero, right-aligned. When more than 2 places are needed before the point
    // (the minus sign counts), a '%' followed by the free format without its leading blank.
    SecondsField,
};

// `value` in `picture`.
std::string PictureNumberText(Picture picture, float value);

}  // namespace zelvoria
