// The chain's choice of output, through the program's own factory: a PipeWire daemon that can link
// no stream (no session manager, or no sink: PipeWire running for screen sharing while PulseAudio
// owns the speakers) answers first, but only an output that plays counts, so the tones reach the
// working PulseAudio's sink and nothing is said after the run. Run by
// with_private_pulse.sh with_pipewire_beside_pulse.sh alone|no-sink; the recording is placed on
// PulseAudio's own timing.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "console/audio/open_sound_output.hpp"
#include "console/wake_signal.hpp"
#include "program_queue.hpp"
#include "pulse_timed_recorder.hpp"
#include "queued_tone_player.hpp"
#include "recorded_stretches.hpp"

namespace zelvoria {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = PulseTimedRecorder::kRate;

TEST(ChainChoice, APipeWireThatLinksNothingGivesWayToAWorkingPulseAudio) {
    const char* mode = std::getenv("ZELVORIA_TEST_BARE_PIPEWIRE");
    if (TestSink().empty() || mode == nullptr) GTEST_SKIP() << "run through with_pipewire_beside_pulse.sh";
    SCOPED_TRACE(std::string("PipeWire ") + mode);
    PulseTimedRecorder recorder(TestSink());
    ASSERT_TRUE(recorder.WaitForFrames(kRate / 5)) << "the monitor records nothing";

    QueuedTonePlayer player([](const RunClock& clock, std::shared_ptr<const WakeSignal>) { return OpenSoundOutput(clock); });
    // The first tone opens the chain: it waits out PipeWire's bound, then plays through PulseAudio.
    const std::vector<PlayedStretch> played = player.PlayShortRun();
    const auto [figures, closing, recording] = player.FinishAndRecord(recorder, 2000ms, 100ms);

    std::printf("%s: open %.1f ms, %lld underflows, %lld reanchors, %lld nudges, %lld wakes, hold %d ticks, worst "
                "callback %.2f ms\n",
                figures.client.c_str(), figures.openMs, static_cast<long long>(figures.underflows),
                static_cast<long long>(figures.reanchors), static_cast<long long>(figures.nudges),
                static_cast<long long>(figures.wakes), figures.longestHoldTicks, figures.worstCallbackMs);
    EXPECT_EQ(figures.client, "pulseaudio");
    EXPECT_EQ(closing, "");
    CheckRecordedStretches(recording, kRate, static_cast<std::int64_t>(recorder.FirstFrameNs()), player.ZeroNs(),
                           played);
}

}  // namespace
}  // namespace zelvoria
