#include "console/utf8.hpp"

namespace zelvoria {

std::size_t Utf8SequenceLength(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;  // a continuation byte, an overlong two-byte lead (C0, C1) or beyond U+10FFFF
}

bool Utf8SecondByteFits(std::uint8_t lead, std::uint8_t next) {
    switch (lead) {
    case 0xE0: return next >= 0xA0 && next <= 0xBF;  // shorter forms would be overlong
    case 0xED: return next >= 0x80 && next <= 0x9F;  // D800-DFFF are surrogates
    case 0xF0: return next >= 0x90 && next <= 0xBF;  // overlong
    case 0xF4: return next >= 0x80 && next <= 0x8F;  // above U+10FFFF
    default: return next >= 0x80 && next <= 0xBF;
    }
}

Utf8Step DecodeUtf8(std::string_view bytes) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    const std::size_t length = Utf8SequenceLength(lead);
    if (length == 0) return {Utf8Step::Kind::Invalid, 0, 1};
    if (length == 1) return {Utf8Step::Kind::Character, lead, 1};

    // The payload bits of the lead byte: 5, 4 or 3 of them.
    char32_t ch = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) return {Utf8Step::Kind::Incomplete, 0, i};
        const auto next = static_cast<std::uint8_t>(bytes[i]);
        const bool fits = i == 1 ? Utf8SecondByteFits(lead, next) : (next & 0xC0) == 0x80;
        if (!fits) return {Utf8Step::Kind::Invalid, 0, i};
        ch = (ch << 6) | (next & 0x3Fu);
    }
    return {Utf8Step::Kind::Character, ch, length};
}

}  // namespace zelvoria
