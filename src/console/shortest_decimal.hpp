#pragma once
// The shortest decimal that reads back as a given float, worked out with the C library's correctly
// rounded printf and strtof alone, so it needs no float std::to_chars (which not every standard
// library has) and gives the same digits as that does.

#include <string>

namespace zelvoria {

// 0.<digits> times 10^pointPosition: `pointPosition` digits stand before the point.
struct Decimal {
    std::string digits;  // no leading or trailing zeros; empty for zero
    int pointPosition = 0;

    friend bool operator==(const Decimal&, const Decimal&) = default;
};

// `magnitude` must be finite and not negative. Among the decimals of fewest digits that read back
// as `magnitude`, the nearest to it (a tie goes to the even last digit).
Decimal ShortestDecimal(float magnitude);

}  // namespace zelvoria
