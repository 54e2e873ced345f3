#pragma once
// Reflex trials read through the console in real time, as the reflex test reads them: the
// stimulus (a tone, or a block on the screen) just after a tick boundary, the start read right
// after it, the answer read R ticks after the stimulus is perceived. Read as a block trial reads,
// that is floor(R) ticks, since the block appears at the start of a tick. A tone is perceived at
// its onset in the sink, which a test hears through the sink's monitor.
//
// The test's own thread stands for the screen and the listener: when it wakes late (a loaded
// machine), the stimulus or the answer moves, for a block as for a tone, and the trial is run
// again rather than judged. Where allowed, that thread gets a real-time priority meanwhile so that
// it answers on time.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/run_clock.hpp"
#include "console/tick_clock.hpp"
#include "console/tone_sink.hpp"
#include "real_time_platform.hpp"
#include "sink_monitor.hpp"

namespace zelvoria {

// Passes tones on to a sink, noting each one and the hearing the sink decided for each stretch.
class NotingSink final : public ToneSink {
public:
    explicit NotingSink(ToneSink& next) : next_(next) {}
    void ToneScheduled(const ScheduledTone& tone) override;
    std::optional<ToneHearing> HearingOf(const ScheduledTone& first) override;
    int DecisionFd() const override { return next_.DecisionFd(); }

    const std::vector<ScheduledTone>& Tones() const { return tones_; }
    // What the sink decided for `first` (the first tone of a stretch), if it has.
    std::optional<ToneHearing> DecidedFor(const ScheduledTone& first) const;

private:
    ToneSink& next_;
    std::vector<ScheduledTone> tones_;
    std::vector<std::pair<ScheduledTone, ToneHearing>> decided_;
};

struct TrialPlan {
    double answerTicks;   // R: the answer comes this long after the stimulus is perceived
    double quietSeconds;  // the pause before the stimulus, as the reflex test's random Delay
};

// One trial as judged (its last attempt), and what was measured on the way.
struct TrialReading {
    int attempts = 0;                 // every attempt before the last had this thread late
    bool judged = false;              // the last attempt had this thread on time
    bool perceived = false;           // a tone's onset reached the sink's monitor
    std::int64_t readTicks = 0;       // the answer's reading less the start's, in ticks
    double longestAnswerCallMs = 0;   // the slowest answer reading of all the attempts
    double stimulusCallMs = 0;        // how long the stimulus took to hand over (Tone's return)
    double perceivedNs = 0;           // CLOCK_MONOTONIC of the onset, or of the block's drawing
    std::size_t onsetFrame = 0;       // a tone's onset in the monitor's recording
    std::optional<ToneHearing> hearing;  // a tone's, as the output decided it
    double heardNs = 0;               // CLOCK_MONOTONIC of the tone's start as that hearing puts it
};

class ConsoleTrials {
public:
    // `output` must outlive this; so must `clock`.
    ConsoleTrials(const RunClock& clock, ToneSink& output);
    ~ConsoleTrials();
    ConsoleTrials(const ConsoleTrials&) = delete;
    ConsoleTrials& operator=(const ConsoleTrials&) = delete;

    // The reflex test's tone (1000 Hz, one tick), heard through `monitor`.
    TrialReading ToneTrial(const TrialPlan& plan, const SinkMonitor& monitor);
    // The reflex test's block.
    TrialReading VisualTrial(const TrialPlan& plan);

    Console& GetConsole() { return console_; }
    const NotingSink& Noted() const { return noted_; }

    static constexpr double kTickNs = 1e9 * kPitPerTick / kPitHz;
    // How late this thread may wake for the trial to be judged.
    static constexpr PitDuration kOwnLateness = PitDuration::FromNanoseconds(300'000);

private:
    struct Stimulus;
    TrialReading Run(const TrialPlan& plan, Stimulus& stimulus);

    const RunClock& clock_;
    RealTimePlatform platform_;
    NotingSink noted_;
    Console console_;
    TickClock ticks_;
    bool realTime_ = false;
};

}  // namespace zelvoria
