/*
 * Converts between UTF-8 and single code points, so that text written as UTF-8 can be placed one
 * character to a cell and a glyph can be turned back into readable text.
 */
#include "utf8.hpp"

namespace zelvoria::qa {

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string text;
    for (std::size_t index = 0; index < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[index]);
        // The lead byte's top bits give the length. 0 stands for a byte that cannot start a
        // character; it and a sequence cut off by the end become U+FFFD, and decoding goes on at
        // the next byte.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3
                         : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || index + static_cast<std::size_t>(length) > utf8.size()) {
            text += U'\uFFFD';
            ++index;
            continue;
        }
        // The mask keeps the lead's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. C3
        // A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int extra = 1; extra < length; ++extra) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[index + extra]) & 0x3F);
        }
        text += code;
        index += static_cast<std::size_t>(length);
    }
    return text;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string utf8;
    for (char32_t code : text) {
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            // U+2588 becomes E2 96 88.
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (code >> 18));
            utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

std::string QuotedGlyph(char32_t glyph) { return "'" + EncodeUtf8(std::u32string(1, glyph)) + "'"; }

}  // namespace zelvoria::qa
