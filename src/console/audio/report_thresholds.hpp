#pragma once
// How far a client's reports of when a buffer reaches the speaker may wander before the stream's
// clock follows them (one-frame nudges), and how far off they must be to mean a stall (a
// re-anchoring): a sound server, or a plugin in front of one, reports its delay with a few
// milliseconds of wander and wakes its clients unevenly; a kernel device reports it exactly.

#include <cstdint>

namespace zelvoria {

struct ReportThresholds {
    std::int64_t nudgeNs;
    std::int64_t stallNs;
};

inline constexpr ReportThresholds kServerReports{5'000'000, 30'000'000};
inline constexpr ReportThresholds kHardwareReports{200'000, 10'000'000};

}  // namespace zelvoria
