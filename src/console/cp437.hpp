#pragma once
// The code page 437 character set: the glyph each of the 256 codes shows, and the way back from
// Unicode. Screen texts are written in the sources as UTF-8 and turned into codes here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvoria {

// The Unicode character that code `code` shows on screen. Codes 1 to 31 and 127 show their
// graphic forms (☺, ♪, ⌂ ...), code 0 a blank and code 255 a no-break space.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code whose glyph is `ch`, if code page 437 has it. Control characters 1 to 31 map to their
// own codes (so "\n" stays code 10); U+00A0 maps to 255.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// Decodes UTF-8 text into code page 437 codes. A character with no code, or a broken UTF-8
// sequence, becomes '?'.
std::vector<std::uint8_t> Utf8ToCp437(std::string_view utf8);

// UTF-8 encoding of one character.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace zelvoria
