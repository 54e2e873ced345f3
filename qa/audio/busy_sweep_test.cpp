// The hearing sweep whole on a busy machine: 15 s of it through the sound output the program opens
// (a private PulseAudio here), with busy loops on all but three of the machine's cores, recorded at
// the sink's monitor without shortening the sink's latency; no silence of 2 ms or more may come
// between the first sound and the last. A dropout is a fault of the output's buffering or
// scheduling, so the margin is none: a buffer that rides out the load plays every frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "busy_cores.hpp"
#include "sweep_dropouts.hpp"

namespace zelvoria {
namespace {

constexpr double kSweepSeconds = 15.0;
constexpr unsigned kFreeCores = 3;

TEST(BusySweep, FifteenSecondsOfTheSweepWithoutADropoutWhileOtherCoresAreBusy) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // What is measured is the program as built for users: a sanitizer's instrumentation multiplies
    // the cost of every rendered buffer and its runtime adds threads of its own.
    GTEST_SKIP() << "a sanitizer slows the sound client's thread several times over";
#endif
    const char* sink = std::getenv("ZELVORIA_TEST_SINK");
    if (sink == nullptr) GTEST_SKIP() << "run through with_private_pulse.sh";
    SweepDropouts sweep;
    {
        const BusyCores busy(kFreeCores);
        sweep = SweepThroughTheProgram(sink, kSweepSeconds);
    }
    ASSERT_TRUE(sweep.recorded) << "the monitor recorded no sound";
    EXPECT_EQ(sweep.closingLine, "");
    EXPECT_GE(sweep.soundSeconds, kSweepSeconds);
    EXPECT_EQ(sweep.dropouts, 0) << "longest " << sweep.longestGapMs << " ms; underflows "
                                 << sweep.figures.underflows << ", hold " << sweep.figures.longestHoldTicks
                                 << " ticks";
}

}  // namespace
}  // namespace zelvoria
