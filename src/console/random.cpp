#include "console/random.hpp"

#include <cmath>

namespace zelvoria {

float RandomGenerator::Next() {
    state_ = state_ * 134775813u + 1u;
    const double value = static_cast<double>(state_ / 2) / 2147483648.0;
    // The draw keeps 31 bits; at 32-bit precision the highest of them would round up to 1,
    // outside [0, 1), so those stay just below 1.
    const float result = static_cast<float>(value);
    return result < 1.0f ? result : std::nextafter(1.0f, 0.0f);
}

float Floor(float x) { return std::floor(x); }

}  // namespace zelvoria
