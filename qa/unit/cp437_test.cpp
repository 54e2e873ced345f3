/*
 * Checks the conversions between code page 437, code points and UTF-8. One test takes the codes
 * from 1 to 255 to their glyphs and back, and others pin chosen glyphs, so a consistent but wrong
 * table fails too. The rest covers what has no code or is not valid UTF-8, where text conversion
 * gives '?' instead of failing.
 */
#include "console/cp437.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvoria {
namespace {

std::string Utf8Of(char32_t ch) {
    std::string text;
    AppendUtf8(text, ch);
    return text;
}

TEST(Cp437, EveryGlyphLeadsBackToItsCode) {
    // Code 0 is left out because it shows as a space, which leads back to 32. The counter is an
    // int, since a std::uint8_t would wrap before reaching 256.
    for (int code = 1; code < 256; ++code) {
        const auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
        ASSERT_TRUE(back.has_value()) << code;
        EXPECT_EQ(*back, code);
        // And through UTF-8 text, as the screens write them.
        EXPECT_EQ(Utf8ToCp437(Utf8Of(Cp437ToUnicode(static_cast<std::uint8_t>(code)))),
                  std::vector<std::uint8_t>{static_cast<std::uint8_t>(code)});
    }
}

TEST(Cp437, ControlCodesShowGraphicFormsButTextControlsKeepTheirCodes) {
    EXPECT_EQ(Cp437ToUnicode(0), U' ');
    EXPECT_EQ(Cp437ToUnicode(1), U'☺');
    EXPECT_EQ(Cp437ToUnicode(10), U'◙');
    EXPECT_EQ(Cp437ToUnicode(13), U'♪');
    EXPECT_EQ(Cp437ToUnicode(31), U'▼');
    EXPECT_EQ(Cp437ToUnicode(127), U'⌂');
    // Two characters can share a code: both U+000A and '◙' give 10, but code 10 gives back only
    // '◙'.
    for (char32_t control = 1; control < 32; ++control) EXPECT_EQ(UnicodeToCp437(control), control);
    EXPECT_EQ(Utf8ToCp437("a\nb\r"), (std::vector<std::uint8_t>{'a', 10, 'b', 13}));
}

TEST(Cp437, GlyphsOfTheScreens) {
    const struct {
        char32_t glyph;
        std::uint8_t code;
    } cases[] = {
        {U'█', 219}, {U'▄', 220}, {U'▀', 223}, {U'▌', 221}, {U'▐', 222}, {U'∩', 239},
        {U'▒', 177}, {U'═', 205}, {U'║', 186}, {U'╔', 201}, {U'╟', 199}, {U'─', 196},
        {U'├', 195}, {U'┼', 197}, {U'┤', 180}, {U'ñ', 164}, {U'á', 160}, {U'é', 130},
        {U'í', 161}, {U'ó', 162}, {U'ú', 163}, {U'¿', 168}, {U'\u00A0', 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << int{c.code};
        EXPECT_EQ(UnicodeToCp437(c.glyph), c.code) << int{c.code};
    }
    EXPECT_EQ(Utf8ToCp437("╔═╗ ¿Año?"),
              (std::vector<std::uint8_t>{201, 205, 187, ' ', 168, 'A', 164, 'o', '?'}));
}

TEST(Cp437, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // U+007F has no code although code 127 exists, as that one shows '⌂'. The x and y around each
    // character prove that it leaves a single mark, even '😀' with its four bytes.
    for (char32_t ch : {U'€', U'ő', U'\u00AD', U'😀', U'\u007F', U'\u0000'}) {
        EXPECT_FALSE(UnicodeToCp437(ch).has_value()) << static_cast<unsigned>(ch);
        EXPECT_EQ(Utf8ToCp437("x" + Utf8Of(ch) + "y"), (std::vector<std::uint8_t>{'x', '?', 'y'}));
    }
}

TEST(Cp437, BrokenUtf8BecomesQuestionMarks) {
    // A sequence cut short gives one mark for its valid beginning, so E2 96 gives one. Where the
    // second byte cannot follow the first, each byte counts alone: 80 may not follow E0, so E0 80
    // AF gives three.
    const struct {
        std::string bytes;
        std::vector<std::uint8_t> codes;
    } cases[] = {
        {"\x80", {'?'}},                        // lone continuation byte
        {"a\xC3", {'a', '?'}},                  // cut short at the end
        {"\xC3(", {'?', '('}},                  // continuation missing, next byte kept
        {"\xC0\xAF", {'?', '?'}},               // overlong '/'
        {"\xE0\x80\xAF", {'?', '?', '?'}},      // overlong three-byte form
        {"\xED\xA0\x80", {'?', '?', '?'}},      // surrogate
        {"\xF4\x90\x80\x80", {'?', '?', '?', '?'}},  // above U+10FFFF
        {"\xE2\x96", {'?'}},                    // two of the three bytes of '▒'
        {"\xE2\x96\x92\xFF", {177, '?'}},       // '▒', then a byte that never occurs in UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp437(c.bytes), c.codes) << c.bytes;
}

TEST(Cp437, Utf8EncodingCoversEveryLength) {
    EXPECT_EQ(Utf8Of(U'A'), "A");
    EXPECT_EQ(Utf8Of(U'ñ'), "\xC3\xB1");
    EXPECT_EQ(Utf8Of(U'█'), "\xE2\x96\x88");
    EXPECT_EQ(Utf8Of(U'😀'), "\xF0\x9F\x98\x80");
    // The cast is needed because a surrogate cannot be written as a character literal.
    EXPECT_EQ(Utf8Of(static_cast<char32_t>(0xD800)), "\xEF\xBF\xBD");  // no character: U+FFFD
}

}  // namespace
}  // namespace zelvoria
