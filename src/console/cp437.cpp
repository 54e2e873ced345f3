#include "console/cp437.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "console/utf8.hpp"

namespace zelvoria {
namespace {

// The glyphs, sixteen codes a row.
constexpr std::array<std::u32string_view, 16> kGlyphRows = {
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼",  // 0x00-0x0F: blank, then the graphic forms of the control codes
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  // 0x10-0x1F: arrows and marks
    U" !\"#$%&'()*+,-./",  // 0x20-0x7E: ASCII
    U"0123456789:;<=>?",
    U"@ABCDEFGHIJKLMNO",
    U"PQRSTUVWXYZ[\\]^_",
    U"`abcdefghijklmno",
    U"pqrstuvwxyz{|}~⌂",   // 0x7F: house
    U"ÇüéâäàåçêëèïîìÄÅ",  // 0x80-0x9F: accented letters and currency
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",
    U"áíóúñÑªº¿⌐¬½¼¡«»",  // 0xA0-0xAF: Spanish letters, fractions, quotes
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",  // 0xB0-0xDF: shades, box drawing and blocks
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧",
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",
    U"αßΓπΣσµτΦΘΩδ∞φε∩",  // 0xE0-0xEF: Greek letters and mathematics
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",  // 0xF0-0xFF: more mathematics; 255 is a no-break space
};

constexpr std::array<char32_t, 256> BuildGlyphs() {
    std::array<char32_t, 256> glyphs{};
    for (std::size_t row = 0; row < kGlyphRows.size(); ++row) {
        for (std::size_t i = 0; i < 16; ++i) glyphs[row * 16 + i] = kGlyphRows[row][i];
    }
    return glyphs;
}

constexpr bool EveryRowHasSixteen() {
    return std::all_of(kGlyphRows.begin(), kGlyphRows.end(),
                       [](std::u32string_view row) { return row.size() == 16; });
}
static_assert(EveryRowHasSixteen());

constexpr std::array<char32_t, 256> kGlyphs = BuildGlyphs();

// The glyphs outside printable ASCII, sorted by code point for the way back. Code 0 is left out:
// its blank is the space, which is code 32.
constexpr std::size_t kNonAsciiCount = 31 + 129;  // codes 1-31 and 127-255
using GlyphCode = std::pair<char32_t, std::uint8_t>;

constexpr std::array<GlyphCode, kNonAsciiCount> BuildReverse() {
    std::array<GlyphCode, kNonAsciiCount> reverse{};
    std::size_t next = 0;
    for (unsigned code = 1; code < 256; ++code) {
        if (code >= 32 && code <= 126) continue;
        reverse[next++] = {kGlyphs[code], static_cast<std::uint8_t>(code)};
    }
    std::sort(reverse.begin(), reverse.end());
    return reverse;
}

constexpr std::array<GlyphCode, kNonAsciiCount> kReverse = BuildReverse();

constexpr bool GlyphsAreDistinct() {
    for (std::size_t i = 1; i < kReverse.size(); ++i) {
        if (kReverse[i - 1].first == kReverse[i].first) return false;
    }
    return true;
}
static_assert(GlyphsAreDistinct());

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) { return kGlyphs[code]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
    // Control characters keep their codes, so line ends in texts stay line ends.
    if (ch >= 1 && ch <= 126) return static_cast<std::uint8_t>(ch);
    const auto found = std::lower_bound(kReverse.begin(), kReverse.end(), ch,
                                        [](const GlyphCode& entry, char32_t key) { return entry.first < key; });
    if (found == kReverse.end() || found->first != ch) return std::nullopt;
    return found->second;
}

std::vector<std::uint8_t> Utf8ToCp437(std::string_view utf8) {
    std::vector<std::uint8_t> codes;
    codes.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Step step = DecodeUtf8(utf8);
        std::optional<std::uint8_t> code;
        if (step.kind == Utf8Step::Kind::Character) code = UnicodeToCp437(step.ch);
        codes.push_back(code.value_or('?'));
        utf8.remove_prefix(step.size);
    }
    return codes;
}

void AppendUtf8(std::string& out, char32_t ch) {
    const auto put = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;  // no such character
    if (ch < 0x80) {
        put(ch);
    } else if (ch < 0x800) {
        put(0xC0 | (ch >> 6));
        put(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        put(0xE0 | (ch >> 12));
        put(0x80 | ((ch >> 6) & 0x3F));
        put(0x80 | (ch & 0x3F));
    } else {
        put(0xF0 | (ch >> 18));
        put(0x80 | ((ch >> 12) & 0x3F));
        put(0x80 | ((ch >> 6) & 0x3F));
        put(0x80 | (ch & 0x3F));
    }
}

}  // namespace zelvoria
