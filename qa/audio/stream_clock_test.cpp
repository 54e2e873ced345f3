// The mapping from stream frames to timeline frames, against a simulated device: callbacks that
// jitter, a device clock that drifts from the monotonic one, a burst while the buffer fills, and
// an underrun. The mapping must stay within half a millisecond of the truth, move by at most one
// frame per callback while tracking, and after an underrun put every later frame back on time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "console/sound/stream_clock.hpp"

namespace zelvoria {
namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kZeroNs = 5'000'000'000;
constexpr std::int64_t kDelayNs = 40'000'000;
constexpr std::int64_t kLatencyNs = 32'000'000;
constexpr int kFramesPerCallback = 256;

struct DeviceCase {
    const char* name;
    double driftPpm;     // device frames per monotonic second, off the nominal rate
    double jitterMs;     // spread of the measured speaker time around the truth
    double underrunAtS;  // the device stalls this long into the run (0: never)
    double underrunMs;
};

TEST(StreamClock, TracksTheSpeakerWithinHalfAMillisecondAndNeverJumpsWhileTracking) {
    const DeviceCase cases[] = {
        {"steady", 0, 0.0, 0, 0},
        {"jittery callbacks", 0, 3.0, 0, 0},
        {"device clock fast", 100, 1.0, 0, 0},
        {"device clock slow", -100, 1.0, 0, 0},
        {"underrun", 50, 1.0, 20, 60},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        StreamClock clock(kRate, kZeroNs, kDelayNs, kLatencyNs + 50'000'000, 200'000, 10'000'000);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> jitter(-c.jitterMs, c.jitterMs);
        const double framesPerNs = kRate * (1.0 + c.driftPpm * 1e-6) / 1e9;
        const std::int64_t streamStartNs = kZeroNs + 1'234'567;
        double stallNs = 0;
        std::int64_t previousOffset = 0;
        int afterSettle = 0;
        for (std::int64_t frame = 0; frame < 40 * kRate; frame += kFramesPerCallback) {
            const double seconds = static_cast<double>(frame) / kRate;
            if (c.underrunAtS > 0 && seconds >= c.underrunAtS && stallNs == 0) stallNs = c.underrunMs * 1e6;
            // When this frame truly reaches the speaker; while the buffer fills at the start the
            // callbacks come in a burst, measured as "now + latency" all the same.
            const double trueSpeakerNs = streamStartNs + kLatencyNs + static_cast<double>(frame) / framesPerNs + stallNs;
            const double callNs = std::max<double>(streamStartNs, trueSpeakerNs - kLatencyNs) + jitter(random) * 1e6;
            // Nothing sounds here: a correction waiting for silence is made at once.
            if (clock.Lagging()) clock.CatchUp();
            const std::int64_t timelineFrame =
                clock.TimelineFrame(frame, static_cast<std::int64_t>(callNs) + kLatencyNs);
            const double idealFrame = (trueSpeakerNs - kDelayNs - kZeroNs) * kRate / 1e9;
            const std::int64_t offset = timelineFrame - frame;
            if (seconds < 1.5) {
                previousOffset = offset;
                continue;
            }
            // Right after an underrun the stream fills its buffer again and the mapping settles anew.
            const bool recovering = c.underrunAtS > 0 && seconds >= c.underrunAtS && seconds < c.underrunAtS + 1.0;
            const double errorFrames = std::abs(static_cast<double>(timelineFrame) - idealFrame);
            if (recovering) {
                EXPECT_LE(errorFrames, (c.underrunMs + kLatencyNs / 1e6) * kRate / 1000) << "at " << seconds << " s";
            } else {
                EXPECT_LE(errorFrames, 0.0005 * kRate) << "at " << seconds << " s";
                if (afterSettle++ > 0) {
                    EXPECT_LE(std::abs(offset - previousOffset), 1) << "at " << seconds << " s";
                }
            }
            previousOffset = offset;
        }
        EXPECT_EQ(clock.GetCounters().reanchors, c.underrunAtS > 0 ? 1 : 0);
    }
}

}  // namespace
}  // namespace zelvoria
