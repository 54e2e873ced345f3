#pragma once
// The tone timeline played on ALSA's `default` PCM, for machines with no sound server.
//
// A writer thread of its own (real-time where the system allows) waits on the PCM's descriptors
// and writes whole periods rendered by a TonePlayer, each placed by the PCM's status: its monotonic
// time stamp plus the frames queued ahead of it. A device that takes frames as fast as they come
// (ALSA's `null` PCM) is paced by the clock instead, so nothing spins. Between tones the PCM is
// dropped and the writer sleeps until a tone is handed over. The program's thread never waits on
// the device; a device that hangs is left behind at Finish.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/audio/sound_output.hpp"
#include "console/run_clock.hpp"
#include "console/wake_signal.hpp"

namespace zelvoria {

class AlsaOutput final : public SoundOutput {
public:
    // Everything the writer thread touches; defined with it.
    struct Writer;

    // Opens the default PCM and starts its writer; nullptr, with `whyNot` ("ALSA: " and the cause,
    // with alsa-lib's own words), when alsa-lib is not there or there is no PCM to play on.
    // `runClock` must outlive the output. `decided` is raised whenever a stretch's hearing is decided.
    static std::unique_ptr<AlsaOutput> Open(const RunClock& runClock, std::shared_ptr<const WakeSignal> decided,
                                            std::string& whyNot);

    AlsaOutput(const RunClock& runClock, std::shared_ptr<Writer> writer, double openMs);
    ~AlsaOutput() override;
    AlsaOutput(const AlsaOutput&) = delete;
    AlsaOutput& operator=(const AlsaOutput&) = delete;

    void ToneScheduled(const ScheduledTone& tone) override;
    std::optional<ToneHearing> HearingOf(const ScheduledTone& first) override;
    void Finish(std::int64_t deadlineNs) override;
    void GiveUp() override;
    std::string FailureCause() const override;
    SoundFigures Figures() const override;

private:
    void CollectFigures();

    const RunClock& runClock_;
    std::shared_ptr<Writer> writer_;
    bool finished_ = false;
    bool toneAsked_ = false;
    std::string failure_;
    SoundFigures figures_;
};

}  // namespace zelvoria
