#pragma once
// A platform around another (the real terminal one) that notes when the console presents, reads
// the clock, queues a tone (through its own silent sound output) and waits, on CLOCK_MONOTONIC. For runs of whole screen routines it can
// also stand in for the user and for the passing of time: a wait for a key finds one at once, and
// a pause moves its clock forward instead of sleeping, while everything else goes to the real
// platform unchanged.

#include <cstdint>
#include <vector>

#include "console/platform.hpp"
#include "console/tone_sink.hpp"

namespace zelvoria::bench {

struct PlatformEvent {
    enum class Kind { PresentBegin, PresentEnd, ClockRead, ToneScheduled, WaitBegin, WaitEnd };
    Kind kind;
    std::int64_t atNs;         // CLOCK_MONOTONIC
    std::int64_t deadlineNs;   // waitBegin: the deadline on CLOCK_MONOTONIC (-1 for none)
    int blockCells;            // PresentBegin: cells showing the full block glyph
};

class RecordingPlatform final : public Platform {
public:
    // `monotonicNsAtZero`: CLOCK_MONOTONIC at the inner platform's instant zero.
    RecordingPlatform(Platform& inner, std::int64_t monotonicNsAtZero);

    // A wait for a key finds the key " " at once.
    void AnswerKeyWaits(bool on) { answerKeyWaits_ = on; }
    // A pause ends at once, the clock moved on to its deadline.
    void FastForwardPauses(bool on) { fastForwardPauses_ = on; }

    const std::vector<PlatformEvent>& Events() const { return events_; }
    void ClearEvents() { events_.clear(); }

    PitInstant Now() override;
    PitDuration SinceMidnightAtZero() override { return inner_.SinceMidnightAtZero(); }
    void Present(const Screen& screen) override;
    void Poll(KeyboardBuffer& keys) override { inner_.Poll(keys); }
    void Wait(PitInstant deadline, WaitFor until, KeyboardBuffer& keys) override;

    // A silent sound output that notes each tone queued among the events.
    ToneSink& Sound() { return sound_; }

private:
    class NotingSink final : public ToneSink {
    public:
        explicit NotingSink(RecordingPlatform& owner) : owner_(owner) {}
        void ToneScheduled(const ScheduledTone&) override { owner_.Note(PlatformEvent::Kind::ToneScheduled); }
        std::optional<ToneHearing> HearingOf(const ScheduledTone&) override { return ToneHearing{}; }

    private:
        RecordingPlatform& owner_;
    };

    void Note(PlatformEvent::Kind kind, std::int64_t deadlineNs = -1, int blockCells = 0);
    std::int64_t MonotonicNsOf(PitInstant t) const;

    Platform& inner_;
    std::int64_t monotonicNsAtZero_;
    PitDuration skipped_{};  // time fast-forwarded so far
    bool answerKeyWaits_ = false;
    bool fastForwardPauses_ = false;
    std::vector<PlatformEvent> events_;
    NotingSink sound_{*this};
};

}  // namespace zelvoria::bench
