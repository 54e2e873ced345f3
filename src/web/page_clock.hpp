#pragma once
// The run's clock in the page: performance.now() (milliseconds, monotonic) counted from the moment
// the run began. The platform keeps time with it and the web sound places tones with it.

#include <cmath>
#include <cstdint>

#include "console/pit_time.hpp"

namespace zelvoria {

class PageClock {
public:
    explicit PageClock(double zeroMs) : zeroMs_(zeroMs) {}

    // The run instant of a performance.now() reading, rounded down to whole timer periods.
    PitInstant InstantAt(double ms) const {
        return PitInstant{} + PitDuration::FromNanoseconds(static_cast<std::int64_t>(std::floor((ms - zeroMs_) * 1e6)));
    }
    // The performance.now() reading at which `t` has been reached.
    double MsAt(PitInstant t) const {
        const std::int64_t ns = (t - PitInstant{}).Nanoseconds() + 1;  // rounded up, never early
        return zeroMs_ + static_cast<double>(ns) / 1e6;
    }
    double ZeroMs() const { return zeroMs_; }

private:
    double zeroMs_;
};

}  // namespace zelvoria
