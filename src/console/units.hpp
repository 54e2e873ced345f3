#pragma once
// The units the screens speak in, as types: a tone's pitch in hertz, a tone's length in clock
// ticks (fractions too: 0.1 is the shortest click), a pause in seconds. Each holds the program's
// own single-precision number, and the arithmetic on it is that number's, so a sweep that adds
// 100 Hz a step lands on exactly the pitches it did as a bare float; the type only says what the
// number is, at the call and in the signature.

#include <compare>

namespace zelvoria {

template <typename Unit>
class Quantity {
public:
    constexpr Quantity() = default;
    constexpr explicit Quantity(float value) : value_(value) {}

    constexpr float Value() const { return value_; }

    constexpr Quantity& operator+=(Quantity other) {
        value_ += other.value_;
        return *this;
    }
    constexpr Quantity& operator-=(Quantity other) {
        value_ -= other.value_;
        return *this;
    }
    friend constexpr Quantity operator+(Quantity a, Quantity b) { return a += b; }
    friend constexpr Quantity operator-(Quantity a, Quantity b) { return a -= b; }
    friend constexpr auto operator<=>(Quantity, Quantity) = default;

private:
    float value_ = 0;
};

using Hertz = Quantity<struct HertzUnit>;
using ClockTicks = Quantity<struct ClockTicksUnit>;
using Seconds = Quantity<struct SecondsUnit>;

}  // namespace zelvoria
