#pragma once
// UTF-8 to code points and back, for the test suite's own texts; the expectations need nothing of
// the program to read them.

#include <string>
#include <string_view>

namespace zelvoria::qa {

// Invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
// One glyph in quotes, for the messages of a failed comparison.
std::string QuotedGlyph(char32_t glyph);

}  // namespace zelvoria::qa
