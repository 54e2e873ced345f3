/*
 * Sorts its own copy of the samples and reads the figures off by position; an empty sample leaves
 * every figure at zero.
 */
#include "measure/distribution.hpp"

#include <algorithm>
#include <cmath>

namespace zelvoria::bench {

Distribution Summarise(std::vector<double> values) {
    Distribution d;
    d.count = values.size();
    if (values.empty()) return d;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    d.best = values.front();
    d.worst = values.back();
    d.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    // With 150 samples 148.5 rounds up to rank 149, index 148.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n)));
    d.p99 = values[std::max<std::size_t>(rank, 1) - 1];
    return d;
}

}  // namespace zelvoria::bench
