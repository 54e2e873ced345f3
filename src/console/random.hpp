#pragma once
// The program's fixed random generator: the same sequence in every run.

#include <cstdint>

namespace zelvoria {

class RandomGenerator {
public:
    // A value in [0, 1) at 32-bit precision.
    float Next();

private:
    std::uint32_t state_ = 4294967295u;
};

// The largest whole number not above x.
float Floor(float x);

}  // namespace zelvoria
