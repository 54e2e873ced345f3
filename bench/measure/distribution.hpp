#pragma once
// A sample of measurements summarised as a distribution: median, 99th percentile, extremes.

#include <cstddef>
#include <vector>

namespace zelvoria::bench {

struct Distribution {
    std::size_t count = 0;
    double best = 0;
    double median = 0;
    double p99 = 0;  // nearest-rank
    double worst = 0;
};

Distribution Summarise(std::vector<double> values);

}  // namespace zelvoria::bench
