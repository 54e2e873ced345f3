#pragma once
// What the real-path sound tests share: a player that opens a sound output and hands it tones
// through the program's queue (program_queue.hpp), the checks of a recording of them
// (recorded_stretches.hpp), and the checks of a recorded stretch of tones (whole, in pitch, clean).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/audio/sound_output.hpp"
#include "console/run_clock.hpp"
#include "program_queue.hpp"
#include "recorded_stretches.hpp"
#include "tone_analysis.hpp"

namespace zelvoria {

inline std::int32_t DivisorFor(int hz) { return static_cast<std::int32_t>(kPitchClockHz / hz); }

// The sink the test scripts (with_private_pulse.sh, with_private_pipewire.sh) set up, or empty.
inline std::string TestSink() {
    const char* sink = std::getenv("ZELVORIA_TEST_SINK");
    return sink == nullptr ? std::string() : std::string(sink);
}

class QueuedTonePlayer {
public:
    using Opener = std::function<std::unique_ptr<SoundOutput>(const RunClock&, std::shared_ptr<const WakeSignal>)>;
    explicit QueuedTonePlayer(const Opener& open) : output_(open(clock_, std::make_shared<const WakeSignal>())) {
        if (output_ != nullptr) queue_.emplace(clock_, *output_);
    }

    bool HasOutput() const { return output_ != nullptr; }
    const RunClock& Clock() const { return clock_; }
    PitInstant Now() const { return clock_.Now(); }
    std::int64_t ZeroNs() const { return clock_.ZeroNanoseconds(); }
    void SleepUntil(PitInstant t) const { queue_->SleepUntil(t); }
    ScheduledTone Queue(std::int32_t divisor, PitDuration length) { return queue_->Queue(divisor, length); }
    PitInstant HeardAt(const ScheduledTone& tone) const { return queue_->HeardAt(tone); }
    // One tone alone (the results table's beep, a reflex stimulus), once the output says when.
    PlayedStretch PlayAlone(std::int32_t divisor, PitDuration length) {
        PlayedStretch played{{Queue(divisor, length)}};
        played.heard = HeardAt(played.tones.front());
        return played;
    }
    // A few steps of the hearing sweep, low and high, back to back, paced by the queue.
    PlayedStretch PlaySweepSteps() {
        PlayedStretch sweep;
        const struct { int hz; int ticks; } steps[] = {{100, 2}, {200, 2}, {300, 2}, {14000, 2},
                                                       {14100, 5}, {15000, 5}, {20000, 5}};
        for (const auto& step : steps) {
            sweep.tones.push_back(Queue(DivisorFor(step.hz), PitDuration::Ticks(step.ticks)));
            if (sweep.tones.size() == 1) sweep.heard = HeardAt(sweep.tones.front());
        }
        return sweep;
    }
    // The hearing sweep's steps from `fromHz` to `toHz`, 100 Hz apart, two ticks each, paced by
    // the queue; `afterStep` is called after each step is queued with the time since the first.
    PlayedStretch PlaySweep(int fromHz, int toHz, const std::function<void(PitDuration)>& afterStep) {
        PlayedStretch sweep;
        PitInstant startedAt{};
        for (int hz = fromHz; hz <= toHz; hz += 100) {
            sweep.tones.push_back(Queue(DivisorFor(hz), PitDuration::Ticks(2)));
            if (sweep.tones.size() == 1) {
                sweep.heard = HeardAt(sweep.tones.front());
                startedAt = Now();
            }
            afterStep(Now() - startedAt);
        }
        return sweep;
    }
    // Reflex stimuli (1000 Hz, one tick), each queued `gap` seconds after the last stretch ended.
    void PlayStimuli(std::vector<PlayedStretch>& stretches, std::initializer_list<double> gaps) {
        for (double gap : gaps) {
            SleepUntil(stretches.back().tones.back().end + PitDuration::FromSeconds(gap));
            stretches.push_back(PlayAlone(DivisorFor(1000), PitDuration::Ticks(1)));
        }
    }
    // What a short run plays: a tone at once (while the device may still be opening), a few steps
    // of the hearing sweep 0.3 s after it, then two reflex stimuli.
    std::vector<PlayedStretch> PlayShortRun() {
        std::vector<PlayedStretch> played;
        played.push_back(PlayAlone(DivisorFor(1000), PitDuration::Ticks(3)));
        SleepUntil(played.back().tones.back().end + PitDuration::FromSeconds(0.3));
        played.push_back(PlaySweepSteps());
        PlayStimuli(played, {0.3, 0.45});
        return played;
    }
    SoundOutput& Output() { return *output_; }
    // What a run says once its tones have played out (within `bound`), and what the recorder heard
    // of them, recorded `tail` longer so that the last tone has reached the monitor.
    struct PlayedOut {
        SoundFigures figures;
        std::string closing;
        std::vector<float> recording;
    };
    template <class Recorder>
    PlayedOut FinishAndRecord(Recorder& recorder, std::chrono::milliseconds bound, std::chrono::milliseconds tail) {
        output_->Finish(RunClock::MonotonicNanoseconds() + std::chrono::nanoseconds(bound).count());
        PlayedOut out{output_->Figures(), output_->ClosingLine(), {}};
        std::this_thread::sleep_for(tail);
        out.recording = recorder.Stop();
        return out;
    }
    // Ends the output (as the program does at exit) without waiting for its destructor.
    std::unique_ptr<SoundOutput> Release() { return std::move(output_); }

private:
    RunClock clock_;
    std::unique_ptr<SoundOutput> output_;
    std::optional<ProgramQueue> queue_;
};

// A run without a fault of the stream: every tone rendered in time, no underflow, no jump.
inline void ExpectCleanRun(const SoundFigures& figures, int rate) {
    EXPECT_EQ(figures.sampleRate, rate);
    EXPECT_EQ(figures.underflows, 0);
    EXPECT_EQ(figures.reanchors, 0);
    EXPECT_EQ(figures.lateTones, 0);
}

}  // namespace zelvoria
