#pragma once
// The tone timeline played through PipeWire: one pw_stream (mono, float, at the graph's rate up to
// 96 kHz, a 256-frame quantum) on a thread loop of its own. Each buffer is rendered by a TonePlayer with the moment its
// first frame reaches the device, taken from the graph's own timing (pw_stream_get_time_n), which
// includes the device's latency. After a second with nothing to play the stream is made inactive,
// so the graph stops waking this process; the next tone makes it active again.
// The program's thread never waits on the daemon: tones are handed over through the player's
// ring and a loop event, and Finish is bounded. A daemon that stops answering is left behind.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/audio/sound_output.hpp"
#include "console/run_clock.hpp"
#include "console/wake_signal.hpp"

namespace zelvoria {

class PipeWireOutput final : public SoundOutput {
public:
    // Connects and starts the stream, waiting a bounded while for it to run; nullptr (with `reason`:
    // "PipeWire: " and the cause) when libpipewire is not there, no PipeWire daemon answers or the
    // stream cannot be set up. `decided` is raised whenever a stretch's hearing is decided.
    static std::unique_ptr<PipeWireOutput> Open(const RunClock& runClock, std::shared_ptr<const WakeSignal> decided,
                                                std::string& reason);

    ~PipeWireOutput() override;
    PipeWireOutput(const PipeWireOutput&) = delete;
    PipeWireOutput& operator=(const PipeWireOutput&) = delete;

    void ToneScheduled(const ScheduledTone& tone) override;
    std::optional<ToneHearing> HearingOf(const ScheduledTone& first) override;
    void Finish(std::int64_t deadlineNs) override;
    void GiveUp() override;
    std::string FailureCause() const override;
    SoundFigures Figures() const override { return figures_; }
    bool Lost() const override;

    // Everything the loop and the stream's threads touch; defined with their callbacks.
    struct Engine;

private:
    PipeWireOutput(const RunClock& runClock, Engine* engine, std::int64_t openedFromNs);
    void CollectFigures(bool streamStopped);

    const RunClock& runClock_;
    Engine* engine_;  // owned, except when a hung daemon makes it be left behind
    std::int64_t openedFromNs_;
    bool finished_ = false;
    bool toneAsked_ = false;
    bool toneAfterLoss_ = false;
    bool gaveUp_ = false;  // the daemon left a tone undecided too long
    std::string failure_;
    SoundFigures figures_;
};

}  // namespace zelvoria
