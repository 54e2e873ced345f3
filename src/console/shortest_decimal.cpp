#include "console/shortest_decimal.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace zelvoria {
namespace {

// A float needs at most 9 significant digits to read back.
constexpr int kMostDigits = 9;

// `digits` (a whole number, no leading zeros) times 10^exponent.
struct Scaled {
    std::string digits;
    int exponent = 0;
};

float ReadBack(const Scaled& scaled) {
    const std::string text = scaled.digits + 'e' + std::to_string(scaled.exponent);
    return std::strtof(text.c_str(), nullptr);
}

// `magnitude` rounded to `count` significant digits (printf rounds the exact value, a tie to even).
Scaled Rounded(float magnitude, int count) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, static_cast<double>(magnitude));  // d.ddde±xx
    Scaled scaled;
    const char* e = std::strchr(buffer, 'e');
    for (const char* c = buffer; c != e; ++c) {
        if (*c != '.') scaled.digits.push_back(*c);
    }
    scaled.exponent = std::atoi(e + 1) - (count - 1);
    return scaled;
}

// One unit more or less in the last place; a borrow that would leave a leading zero (or nothing)
// gives nothing, as such a neighbour has fewer digits and was tried before.
std::optional<Scaled> Neighbour(Scaled scaled, int step) {
    std::string& d = scaled.digits;
    int i = static_cast<int>(d.size()) - 1;
    if (step > 0) {
        for (; i >= 0 && d[static_cast<std::size_t>(i)] == '9'; --i) d[static_cast<std::size_t>(i)] = '0';
        if (i < 0) d.insert(d.begin(), '1');
        else ++d[static_cast<std::size_t>(i)];
    } else {
        for (; i >= 0 && d[static_cast<std::size_t>(i)] == '0'; --i) d[static_cast<std::size_t>(i)] = '9';
        if (i < 0) return std::nullopt;
        --d[static_cast<std::size_t>(i)];
        if (d.front() == '0') return std::nullopt;
    }
    return scaled;
}

Decimal ToDecimal(Scaled scaled) {
    while (scaled.digits.size() > 1 && scaled.digits.back() == '0') {
        scaled.digits.pop_back();
        ++scaled.exponent;
    }
    Decimal decimal;
    decimal.pointPosition = scaled.exponent + static_cast<int>(scaled.digits.size());
    decimal.digits = std::move(scaled.digits);
    return decimal;
}

}  // namespace

Decimal ShortestDecimal(float magnitude) {
    if (magnitude == 0.0f) return {};
    for (int count = 1; count < kMostDigits; ++count) {
        // The nearest decimal of `count` digits reads back whenever any of that length does, but
        // where the float's neighbour below is nearer than the one above (just above a power of
        // two) the only one that does may be a unit away from it.
        const Scaled nearest = Rounded(magnitude, count);
        if (ReadBack(nearest) == magnitude) return ToDecimal(nearest);
        for (const int step : {1, -1}) {
            const std::optional<Scaled> other = Neighbour(nearest, step);
            if (other && other->digits.size() == nearest.digits.size() && ReadBack(*other) == magnitude) {
                return ToDecimal(*other);
            }
        }
    }
    return ToDecimal(Rounded(magnitude, kMostDigits));
}

}  // namespace zelvoria
