// With no sound device at all (no sound server reachable, and a machine without a sound card): the
// output takes every tone without blocking, Finish() returns when the timeline's last tone ends,
// not before and not much after, nothing reaches standard error meanwhile, and the closing line
// says why no tone was heard.

#include <gtest/gtest.h>

#include "console/audio/portaudio_tone_output.hpp"
#include "console/run_clock.hpp"
#include "stderr_capture.hpp"

namespace zelvoria {
namespace {

TEST(NoSoundDevice, SameTimingSilentlyAndOneClosingLine) {
    StderrCapture captured;
    const RunClock clock;
    const std::int64_t zeroNs = clock.ZeroNanoseconds();
    PortAudioToneOutput output(clock);
    if (output.Figures().playing) {
        captured.Take();
        GTEST_SKIP() << "this machine has a sound card";
    }

    const std::int64_t queuedAtNs = RunClock::MonotonicNanoseconds();
    PitInstant at = PitInstant{} + PitDuration::FromNanoseconds(queuedAtNs - zeroNs);
    for (std::int32_t divisor : {1193, 1492, 2386}) {
        const ScheduledTone tone{at, at + PitDuration::Ticks(2), divisor};
        output.ToneScheduled(tone);
        at = tone.end;
    }
    const std::int64_t queuingNs = RunClock::MonotonicNanoseconds() - queuedAtNs;
    output.Finish(RunClock::MonotonicNanoseconds() + 5'000'000'000);
    const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();
    const std::string chatter = captured.Take();

    const std::int64_t lastEndNs = zeroNs + (at - PitInstant{}).Nanoseconds();
    EXPECT_LT(queuingNs, 50'000'000);
    EXPECT_GE(finishedNs, lastEndNs);
    EXPECT_LT(finishedNs, lastEndNs + 250'000'000);
    EXPECT_EQ(chatter, "");
    EXPECT_EQ(output.ClosingLine(), "no se pudieron reproducir los tonos: no hay ningún dispositivo de sonido");
    EXPECT_FALSE(output.Figures().playing);
}

// Hours into a run the timeline's instants are large: the last tone's end must still be found
// exactly, so the end of the run neither hangs nor comes early.
TEST(NoSoundDevice, EndsOnTimeHoursIntoTheRun) {
    StderrCapture captured;
    constexpr std::int64_t kThreeHoursNs = 3LL * 3600 * 1'000'000'000;
    const std::int64_t zeroNs = RunClock::MonotonicNanoseconds() - kThreeHoursNs;
    const RunClock clock(zeroNs, PitDuration{});
    PortAudioToneOutput output(clock);
    if (output.Figures().playing) {
        captured.Take();
        GTEST_SKIP() << "this machine has a sound card";
    }
    const PitInstant now = PitInstant{} + PitDuration::FromNanoseconds(RunClock::MonotonicNanoseconds() - zeroNs);
    const ScheduledTone tone{now, now + PitDuration::Ticks(4), 1193};
    output.ToneScheduled(tone);
    output.Finish(RunClock::MonotonicNanoseconds() + 5'000'000'000);
    const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();
    captured.Take();

    const std::int64_t lastEndNs = zeroNs + (tone.end - PitInstant{}).Nanoseconds();
    EXPECT_GE(finishedNs, lastEndNs);
    EXPECT_LT(finishedNs, lastEndNs + 250'000'000);
}

}  // namespace
}  // namespace zelvoria
