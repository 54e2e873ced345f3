/*
 * Turns a float into text in two forms. The free form picks whole digits, a fixed point or an
 * exponent by the value's size and digit count, and puts a sign place before and a space after.
 * The picture form rounds the decimal digits to four places in a field of seven characters, and
 * falls back to the free form behind a '%' when the value does not fit.
 */
#include "console/number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "console/shortest_decimal.hpp"

namespace zelvoria {
namespace {

constexpr int kMostSignificantDigits = 16;

std::string WholeDigits(float magnitude) {
    char buffer[24];
    // The caller passes only whole values below 1e16, which fit the integer type and the buffer,
    // so the result needs no error check.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(magnitude));
    return std::string(buffer, result.ptr);
}

// "1.5E+20": one digit before the point, the rest after it, and a signed exponent of two digits
// or more.
std::string ExponentText(const Decimal& decimal) {
    std::string text(1, decimal.digits[0]);
    if (decimal.digits.size() > 1) text += '.' + decimal.digits.substr(1);
    // pointPosition counts the digits before the point: "15" with position 21 gives 1.5E+20.
    const int exponent = decimal.pointPosition - 1;
    text += exponent < 0 ? "E-" : "E+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
}

// The digits of a non-whole value: ".25", "3.5", ".0001".
std::string FixedText(const Decimal& decimal) {
    const auto size = static_cast<int>(decimal.digits.size());
    if (decimal.pointPosition <= 0) {
        return '.' + std::string(static_cast<std::size_t>(-decimal.pointPosition), '0') + decimal.digits;
    }
    // A non-whole value has more digits than pointPosition, so both parts are in range: "35" at 1
    // gives "3.5".
    return decimal.digits.substr(0, static_cast<std::size_t>(decimal.pointPosition)) + '.' +
           decimal.digits.substr(static_cast<std::size_t>(decimal.pointPosition), static_cast<std::size_t>(size));
}

std::string MagnitudeText(float magnitude) {
    if (std::isnan(magnitude)) return "NaN";
    if (std::isinf(magnitude)) return "INF";
    if (magnitude == 0.0f) return "0";
    const bool huge = magnitude >= 1e16f;
    if (!huge && std::floor(magnitude) == magnitude) return WholeDigits(magnitude);
    const Decimal decimal = ShortestDecimal(magnitude);
    // Zeros after the point count too: 1.5E-15 needs 14 zeros and 2 digits, just fits 16 and stays
    // fixed, while 1.5E-16 needs 17 and takes the exponent.
    const int fixedDigits = decimal.pointPosition <= 0
                                ? static_cast<int>(decimal.digits.size()) - decimal.pointPosition
                                : static_cast<int>(decimal.digits.size());
    if (huge || fixedDigits > kMostSignificantDigits) return ExponentText(decimal);
    return FixedText(decimal);
}

// Adds one unit in the last place of a string of decimal digits, growing it on a carry out.
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when every digit was a nine: "9999" has become "0000" and now "10000".
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string FreeNumberText(float value) {
    const bool negative = value < 0.0f;  // -0 shows as 0
    return (negative ? "-" : " ") + MagnitudeText(std::fabs(value)) + ' ';
}

namespace {

std::string SecondsPictureText(float value) {
    constexpr std::size_t kDecimals = 4;
    constexpr std::size_t kFieldWidth = 7;
    constexpr std::size_t kIntegerPlaces = 2;

    const auto overflow = [value] {
        std::string free = FreeNumberText(value);
        if (free.front() == ' ') free.erase(0, 1);
        return '%' + free;
    };
    if (!std::isfinite(value)) return overflow();

    // Round the decimal the user sees, not the binary value: 0.00005 is a half and goes up.
    const Decimal decimal = ShortestDecimal(std::fabs(value));
    const auto pointPosition = static_cast<std::ptrdiff_t>(decimal.pointPosition);
    std::string integerDigits;
    std::string fractionDigits;
    if (pointPosition > 0) {
        std::string padded = decimal.digits;
        if (static_cast<std::ptrdiff_t>(padded.size()) < pointPosition) padded.resize(static_cast<std::size_t>(pointPosition), '0');
        integerDigits = padded.substr(0, static_cast<std::size_t>(pointPosition));
        fractionDigits = padded.substr(static_cast<std::size_t>(pointPosition));
    } else {
        fractionDigits = std::string(static_cast<std::size_t>(-pointPosition), '0') + decimal.digits;
    }
    // Read before the resize below cuts this digit off. For 0.00005 the fraction is "00005", its
    // fifth digit rounds up, and the field shows 0.0001.
    const bool roundUp = fractionDigits.size() > kDecimals && fractionDigits[kDecimals] >= '5';
    fractionDigits.resize(kDecimals, '0');

    std::string digits = integerDigits + fractionDigits;  // the value times 10^4, as digits
    // Whole part and fraction are one string here so that a carry can cross the point: 9.99996
    // goes from "99999" to "100000" and shows as 10.0000.
    if (roundUp) IncrementDigits(digits);
    std::string wholePart = digits.substr(0, digits.size() - kDecimals);
    const std::string decimals = digits.substr(digits.size() - kDecimals);
    // With nothing but zeros the search gives npos, which erases the whole string; the next line
    // then puts one zero back.
    wholePart.erase(0, wholePart.find_first_not_of('0'));
    if (wholePart.empty()) wholePart = "0";

    // Judged after rounding, so -0.00001 shows as 0.0000 without a sign.
    const bool showsZero = wholePart == "0" && decimals.find_first_not_of('0') == std::string::npos;
    const bool negative = value < 0.0f && !showsZero;  // no negative zero
    // The sign uses up an integer place: -9.5 fits as "-9.5000", but -10 becomes "%-10 ". This
    // limit also keeps the field within seven characters, so the padding count below cannot wrap
    // around.
    if (wholePart.size() + (negative ? 1 : 0) > kIntegerPlaces) return overflow();

    std::string field = (negative ? "-" : "") + wholePart + '.' + decimals;
    return std::string(kFieldWidth - field.size(), ' ') + field;
}

}  // namespace

std::string PictureNumberText(Picture picture, float value) {
    switch (picture) {
    case Picture::SecondsField:
        return SecondsPictureText(value);
    }
    return SecondsPictureText(value);
}

}  // namespace zelvoria
