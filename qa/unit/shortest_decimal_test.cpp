// The portable shortest decimal against the standard library's own shortest float formatting
// (std::to_chars, which this toolchain has), over every kind of float: each power of two with
// its nearest neighbours (where the gaps below and above differ), subnormals, the largest values,
// and a spread of bit patterns across the whole range.

#include "console/shortest_decimal.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace zelvoria {
namespace {

Decimal StandardShortest(float magnitude) {
    Decimal decimal;
    if (magnitude == 0.0f) return decimal;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));  // d.dddde±xx
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') decimal.digits.push_back(c);
    }
    int exponent = 0;
    const std::string_view exponentText = text.substr(e + (text[e + 1] == '+' ? 2 : 1));
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    while (!decimal.digits.empty() && decimal.digits.back() == '0') decimal.digits.pop_back();
    decimal.pointPosition = exponent + 1;
    return decimal;
}

float FromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Counts the values that differ, printing the first few, so one fault does not flood the log.
void ExpectSameAsStandard(const std::vector<std::uint32_t>& patterns) {
    int differing = 0;
    for (const std::uint32_t bits : patterns) {
        const float value = FromBits(bits);
        const Decimal ours = ShortestDecimal(value);
        const Decimal standard = StandardShortest(value);
        if (ours == standard) continue;
        if (++differing <= 10) {
            ADD_FAILURE() << "bits 0x" << std::hex << bits << std::dec << ": got " << ours.digits << " point "
                          << ours.pointPosition << ", std::to_chars " << standard.digits << " point "
                          << standard.pointPosition;
        }
    }
    EXPECT_EQ(differing, 0) << "of " << patterns.size() << " floats";
}

TEST(ShortestDecimal, ZeroHasNoDigits) {
    EXPECT_EQ(ShortestDecimal(0.0f), Decimal{});
}

TEST(ShortestDecimal, KnownValues) {
    const struct {
        float value;
        const char* digits;
        int pointPosition;
    } cases[] = {
        {0.1f, "1", 0},          {0.2747f, "2747", 0},  {1.0f / 3.0f, "33333334", 0},
        {1e20f, "1", 21},        {14000.0f, "14", 5},   {0.00005f, "5", -4},
        {16777216.0f, "16777216", 8},
        {std::numeric_limits<float>::denorm_min(), "1", -44},  // 1E-45
        {std::numeric_limits<float>::max(), "34028235", 39},
        {FromBits(0x4c000000), "33554432", 8},   // 2^25: no 7 digits read back
        {FromBits(0x6b000000), "15474251", 27},  // 2^87: the nearest 8 digits do not, one above does
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortestDecimal(c.value), (Decimal{c.digits, c.pointPosition})) << c.value;
    }
}

TEST(ShortestDecimal, PowersOfTwoAndTheirNeighboursAsTheStandardLibrary) {
    std::vector<std::uint32_t> patterns;
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
        const std::uint32_t power = exponent << 23;
        for (std::uint32_t offset = 0; offset < 4; ++offset) {
            patterns.push_back(power + offset);
            if (power >= offset && power - offset > 0) patterns.push_back(power - offset);
        }
    }
    ExpectSameAsStandard(patterns);
}

TEST(ShortestDecimal, BitPatternsAcrossTheRangeAsTheStandardLibrary) {
    // A stride prime to every power of two walks all exponents and every mix of low mantissa bits.
    constexpr std::uint32_t kStride = 4099;
    constexpr std::uint32_t kLargestFinite = 0x7f7fffff;
    std::vector<std::uint32_t> patterns;
    for (std::uint64_t bits = 1; bits <= kLargestFinite; bits += kStride) patterns.push_back(static_cast<std::uint32_t>(bits));
    ExpectSameAsStandard(patterns);
}

TEST(ShortestDecimal, TheProgramsRangeAsTheStandardLibrary) {
    // Floats from 1/1000 to 1000, the reaction times and pitches the screens print: one in 211.
    std::vector<std::uint32_t> patterns;
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(0.001f); bits <= std::bit_cast<std::uint32_t>(1000.0f); bits += 211) {
        patterns.push_back(bits);
    }
    ExpectSameAsStandard(patterns);
}

}  // namespace
}  // namespace zelvoria
