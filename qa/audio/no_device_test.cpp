// With no sound device at all (no sound server reachable, and an ALSA default device that cannot
// open): the output the program opens takes every tone without blocking, every tone counts as
// heard at its start so the clock never waits, Finish returns when the timeline's last tone ends,
// not before and not much after, nothing reaches standard error meanwhile, and the closing line
// says why no tone was heard; a run that asked for no tone has no closing line.

#include <gtest/gtest.h>

#include "console/audio/open_sound_output.hpp"
#include "console/run_clock.hpp"
#include "stderr_capture.hpp"

namespace zelvoria {
namespace {

constexpr std::int64_t kBoundNs = 5'000'000'000;

TEST(NoSoundDevice, SameTimingSilentlyAndOneClosingLine) {
    StderrCapture captured;
    const RunClock clock;
    const std::unique_ptr<SoundOutput> output = OpenSoundOutput(clock);

    const std::int64_t queuedAtNs = RunClock::MonotonicNanoseconds();
    PitInstant at = clock.InstantAt(queuedAtNs);
    std::vector<ScheduledTone> tones;
    for (std::int32_t divisor : {1193, 1492, 2386}) {
        tones.push_back({at, at + PitDuration::Ticks(2), divisor});
        output->ToneScheduled(tones.back());
        at = tones.back().end;
    }
    const std::int64_t queuingNs = RunClock::MonotonicNanoseconds() - queuedAtNs;
    // The device is found missing within the bound a tone may wait for it: heard at its start.
    std::optional<ToneHearing> hearing;
    while (!(hearing = output->HearingOf(tones.front()))) {
        ASSERT_LT(RunClock::MonotonicNanoseconds() - queuedAtNs, 1'500'000'000);
    }
    EXPECT_EQ(*hearing, ToneHearing{});
    output->Finish(RunClock::MonotonicNanoseconds() + kBoundNs);
    const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();

    const std::int64_t lastEndNs = clock.MonotonicAt(at);
    EXPECT_LT(queuingNs, 50'000'000);
    EXPECT_GE(finishedNs, lastEndNs);
    EXPECT_LT(finishedNs, lastEndNs + 250'000'000);
    EXPECT_EQ(captured.Take(), "");
    EXPECT_EQ(output->ClosingLine(), "no se pudieron reproducir los tonos: no hay ningún dispositivo de sonido");
    EXPECT_FALSE(output->Figures().playing);
}

TEST(NoSoundDevice, NoToneAskedForNoClosingLine) {
    StderrCapture captured;
    const RunClock clock;
    const std::unique_ptr<SoundOutput> output = OpenSoundOutput(clock);
    output->Finish(RunClock::MonotonicNanoseconds() + kBoundNs);
    EXPECT_EQ(output->ClosingLine(), "");
    EXPECT_EQ(captured.Take(), "");
}

// Hours into a run the timeline's instants are large: the last tone's end must still be found
// exactly, so the end of the run neither hangs nor comes early.
TEST(NoSoundDevice, EndsOnTimeHoursIntoTheRun) {
    StderrCapture captured;
    constexpr std::int64_t kThreeHoursNs = 3LL * 3600 * 1'000'000'000;
    const RunClock clock(RunClock::MonotonicNanoseconds() - kThreeHoursNs, PitDuration{});
    const std::unique_ptr<SoundOutput> output = OpenSoundOutput(clock);
    const PitInstant now = clock.Now();
    const ScheduledTone tone{now, now + PitDuration::Ticks(4), 1193};
    output->ToneScheduled(tone);
    output->Finish(RunClock::MonotonicNanoseconds() + kBoundNs);
    const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();
    captured.Take();

    const std::int64_t lastEndNs = clock.MonotonicAt(tone.end);
    EXPECT_GE(finishedNs, lastEndNs);
    EXPECT_LT(finishedNs, lastEndNs + 250'000'000);
}

}  // namespace
}  // namespace zelvoria
