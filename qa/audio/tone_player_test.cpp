// The player every sound client shares, offline: a fake stream whose buffers are heard a set time
// after they are rendered. A running stream has one hold, the fewest whole ticks that cover the
// device's delay and a buffer; every stretch keeps it, whatever moment within a buffer it comes
// at; a stretch that cannot be met (the stream was waking) starts whole ticks later instead; the
// hold grows only when the device's delay does, and is chosen anew after a pause. Each stretch is
// heard exactly when HearingOf says.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "console/sound/tone_player.hpp"

namespace zelvoria {
namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 256;
constexpr PitDuration kTick = PitDuration::Ticks(1);

// A stream that renders a buffer at each step, each heard `delay` after it is rendered, on a run
// clock whose instant zero is CLOCK_MONOTONIC 0 (so instants and "monotonic" times line up).
class FakeStream {
public:
    explicit FakeStream(PitDuration delay)
        : clock_(0, PitDuration{}), player_(std::make_unique<TonePlayer>(kRate, clock_, 0, 200'000, 10'000'000)),
          delayNs_(delay.Nanoseconds()) {}

    TonePlayer& Player() { return *player_; }
    // The run instant at which the next buffer is rendered.
    PitInstant Now() const { return clock_.InstantAt(renderNs_); }
    // The device's delay from here on (another sink).
    void SetDelay(PitDuration delay) { delayNs_ = delay.Nanoseconds(); }

    // Renders buffers until the one rendered at `until` (or later); `fresh` as Render's.
    void RunUntil(PitInstant until, bool fresh = true) {
        while (Now() < until) Step(fresh);
    }
    // The first report is `early` before the truth (a server that has not begun to play a new
    // stream yet): the mapping anchors that far off, and corrects itself once the stream has settled.
    void ReportFirstEarly(PitDuration early) { wander_ = {PitDuration{-early.count}}; }
    void Step(bool fresh = true) {
        std::vector<float> out(kBuffer);
        const std::int64_t speakerNs = renderNs_ + delayNs_;
        std::int64_t reportedNs = speakerNs;
        if (!wander_.empty()) {
            reportedNs += wander_.front().Nanoseconds();
            wander_.erase(wander_.begin());
        }
        player_->Render(out.data(), kBuffer, 1, frame_, reportedNs, fresh, renderNs_);
        for (int i = 0; i < kBuffer; ++i) {
            if (out[static_cast<std::size_t>(i)] != 0.0f) sounds_.push_back(speakerNs + FrameNs(i));
        }
        samples_.insert(samples_.end(), out.begin(), out.end());
        frame_ += kBuffer;
        renderNs_ += FrameNs(kBuffer);
    }
    // The way to the speaker changes (the graph's rate or its sink): the delay from here on, the
    // reports off the truth by `wander` for the next buffers (a graph settling for a cycle or two),
    // and the player told before its next buffer.
    void ChangePath(PitDuration delay, std::vector<PitDuration> wander) {
        delayNs_ = delay.Nanoseconds();
        wander_ = std::move(wander);
        player_->PathChanged();
    }
    // The device drops the last `frames` rendered (of the last buffer: a graph that shortened the
    // cycle it had asked that buffer for; more: a graph that took back the buffer queued and its
    // resampler's frames) and goes on at its pace, and the player is told before its next buffer.
    void CutLastBuffer(int frames) {
        samples_.resize(samples_.size() - static_cast<std::size_t>(frames));
        const std::int64_t lastBufferNs = renderNs_ - FrameNs(kBuffer) + delayNs_;
        std::erase_if(sounds_, [&](std::int64_t ns) { return ns >= lastBufferNs + FrameNs(kBuffer - frames); });
        player_->ReplayDroppedTail(frames);
    }
    // Every sample the device played, in order.
    const std::vector<float>& Samples() const { return samples_; }
    // A device that reads the stream only `wait` from now (a sink playing out what it rendered
    // ahead while idle), and says so: the player anticipates on that word, and the stream's next
    // buffer is rendered when the device starts to read.
    void WaitForTheDevice(PitDuration wait) {
        player_->Anticipate(frame_, renderNs_ + wait.Nanoseconds() + delayNs_, delayNs_, renderNs_);
        renderNs_ += wait.Nanoseconds();
    }
    // The stream pauses and starts again at `at` (nothing is rendered in between).
    void PauseUntil(PitInstant at) {
        player_->Restart();
        renderNs_ = std::max(renderNs_, clock_.MonotonicAt(at));
    }
    // The run instant at which the first sound was heard at or after `from`, if any.
    std::optional<PitInstant> FirstSoundFrom(PitInstant from) const {
        for (const std::int64_t ns : sounds_) {
            if (clock_.InstantAt(ns) >= from) return clock_.InstantAt(ns);
        }
        return std::nullopt;
    }

private:
    static std::int64_t FrameNs(std::int64_t frames) { return frames * 1'000'000'000 / kRate; }

    RunClock clock_;
    std::unique_ptr<TonePlayer> player_;
    std::int64_t delayNs_;
    std::int64_t frame_ = 0;
    std::int64_t renderNs_ = 0;
    std::vector<std::int64_t> sounds_;  // when each frame with sound is heard
    std::vector<PitDuration> wander_;
    std::vector<float> samples_;
};

// The samples from the first sound to the last.
std::vector<float> Sounding(const std::vector<float>& samples) {
    const auto first = std::find_if(samples.begin(), samples.end(), [](float v) { return v != 0.0f; });
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](float v) { return v != 0.0f; }).base();
    return first < last ? std::vector<float>(first, last) : std::vector<float>{};
}

ScheduledTone ToneAt(PitInstant start, PitDuration length) { return {start, start + length, 1193}; }

// Pushes a stretch's first tone and renders until it is decided.
ToneHearing Decide(FakeStream& stream, const ScheduledTone& first, bool fresh = true) {
    stream.Player().Push(first);
    EXPECT_EQ(stream.Player().HearingOf(first), std::nullopt) << "decided before the stream saw it";
    stream.Step(fresh);
    const std::optional<ToneHearing> hearing = stream.Player().HearingOf(first);
    EXPECT_TRUE(hearing.has_value());
    return hearing.value_or(ToneHearing{});
}

TEST(TonePlayer, OneHoldCoversTheDelayAndABufferWhateverMomentTheStretchesCome) {
    struct Case {
        double delayMs;
        int holdTicks;
    };
    // With a 5.3 ms buffer and the 1 ms margin: 48.6 ms of delay is the most one tick covers.
    for (const Case c : {Case{10, 1}, {45, 1}, {50, 2}, {60, 2}, {120, 3}, {200, 4}}) {
        SCOPED_TRACE(testing::Message() << c.delayMs << " ms");
        FakeStream stream(PitDuration::FromSeconds(c.delayMs / 1000));
        stream.RunUntil(PitInstant{} + PitDuration::FromSeconds(0.3));
        // Stretches a few ticks apart, each pushed at another moment within a buffer.
        for (int phase = 0; phase < 8; ++phase) {
            SCOPED_TRACE(testing::Message() << "stretch " << phase);
            const PitInstant at = stream.Now() + PitDuration::FromSeconds(0.0053 * phase / 8);
            const ScheduledTone first = ToneAt(at, kTick);
            const ScheduledTone second = ToneAt(first.end, kTick * 2);
            const ToneHearing hearing = Decide(stream, first);
            stream.Player().Push(second);
            EXPECT_EQ(hearing, (ToneHearing{PitDuration{}, kTick * c.holdTicks}));
            stream.RunUntil(second.end + kTick * (c.holdTicks + 2));
            const std::optional<PitInstant> sound = stream.FirstSoundFrom(first.start);
            ASSERT_TRUE(sound.has_value());
            // To the frame (a frame is 25 timer periods at 48 kHz; one more for this test's rounding).
            EXPECT_LE((*sound - (first.start + hearing.hold)).count, 25);
            EXPECT_GE((*sound - (first.start + hearing.hold)).count, -1);
            EXPECT_TRUE(stream.Player().PlayedOut(stream.Now()));
        }
        EXPECT_EQ(stream.Player().GetCounters().longestHoldTicks, c.holdTicks);
    }
}

TEST(TonePlayer, AStretchTheHoldCannotMeetStartsWholeTicksLaterAndKeepsTheHold) {
    // A stream waking from a pause gives stale readings for `waking` before its first fresh one;
    // the hold of a 20 ms device covers a short wait, not a long one.
    for (const double wakingMs : {10.0, 70.0, 300.0}) {
        const bool moved = wakingMs > 30;
        SCOPED_TRACE(testing::Message() << "waking " << wakingMs << " ms");
        FakeStream stream(PitDuration::FromSeconds(0.02));
        stream.RunUntil(PitInstant{} + PitDuration::FromSeconds(0.3));
        const ScheduledTone first = ToneAt(stream.Now(), kTick);
        stream.Player().Push(first);
        stream.RunUntil(first.start + PitDuration::FromSeconds(wakingMs / 1000), false);
        const PitInstant decidedAt = stream.Now();
        stream.Step();
        const ToneHearing hearing = *stream.Player().HearingOf(first);
        EXPECT_EQ(hearing.hold, kTick) << "the hold is the device's, not the wait's";
        // Moved by whole ticks, to a start the program's thread reaches after the decision.
        EXPECT_EQ(hearing.wake.count % kPitPerTick, 0);
        EXPECT_EQ(hearing.wake > PitDuration{}, moved);
        if (moved) {
            EXPECT_GE(first.start + hearing.wake, decidedAt);
            EXPECT_LT(first.start + hearing.wake, decidedAt + kTick + PitDuration::FromSeconds(0.0053));
        }
        // The next tone comes on the moved timeline and continues the stretch.
        const ScheduledTone second = ToneAt(first.end + hearing.wake, kTick);
        stream.Player().Push(second);
        stream.RunUntil(second.end + kTick * 3);
        const std::optional<PitInstant> sound = stream.FirstSoundFrom(PitInstant{});
        ASSERT_TRUE(sound.has_value());
        EXPECT_LE((*sound - (first.start + hearing.wake + hearing.hold)).count, 25);
        EXPECT_GE((*sound - (first.start + hearing.wake + hearing.hold)).count, -1);
        EXPECT_EQ(stream.Player().GetCounters().stretches, 1);
        EXPECT_EQ(stream.Player().GetCounters().lateTones, 0);
    }
}

TEST(TonePlayer, ADeviceThatReadsTheStreamOnlyLaterIsWaitedForByAWakeAndTheHoldStaysShort) {
    FakeStream stream(PitDuration::FromSeconds(0.02));
    const ScheduledTone first = ToneAt(PitInstant{} + PitDuration::FromSeconds(0.1), kTick);
    stream.Player().Push(first);
    stream.PauseUntil(first.start);  // the stream starts (here, its first start) as the tone comes
    const PitInstant decidedAt = stream.Now();
    const PitDuration wait = PitDuration::FromSeconds(1.8);
    stream.WaitForTheDevice(wait);
    // Decided at once, on the device's word: the hold is the stream's once read, the wait a wake.
    const std::optional<ToneHearing> hearing = stream.Player().HearingOf(first);
    ASSERT_TRUE(hearing.has_value());
    EXPECT_EQ(hearing->hold, kTick);
    EXPECT_EQ(hearing->wake.count % kPitPerTick, 0);
    EXPECT_GE(first.start + hearing->wake + hearing->hold, decidedAt + wait);
    EXPECT_LT(first.start + hearing->wake + hearing->hold, decidedAt + wait + kTick * 2);
    // The stretch goes on on the moved timeline and is heard exactly where it was placed.
    const ScheduledTone second = ToneAt(first.end + hearing->wake, kTick);
    stream.Player().Push(second);
    stream.RunUntil(second.end + kTick * 3);
    const PitInstant heardAt = first.start + hearing->wake + hearing->hold;
    const std::optional<PitInstant> sound = stream.FirstSoundFrom(PitInstant{});
    ASSERT_TRUE(sound.has_value());
    EXPECT_LE((*sound - heardAt).count, 25);
    EXPECT_GE((*sound - heardAt).count, -1);
    // A later stretch of the running stream keeps the short hold.
    EXPECT_EQ(Decide(stream, ToneAt(stream.Now(), kTick)), (ToneHearing{PitDuration{}, kTick}));
    EXPECT_EQ(stream.Player().GetCounters().lateTones, 0);
}

TEST(TonePlayer, TheHoldGrowsWithTheDeviceDelayAndIsChosenAnewAfterAPause) {
    FakeStream stream(PitDuration::FromSeconds(0.02));
    stream.RunUntil(PitInstant{} + PitDuration::FromSeconds(0.3));
    EXPECT_EQ(Decide(stream, ToneAt(stream.Now(), kTick)).hold, kTick);
    // Moved to a slow sink: the next stretch is held for it, and so is the one after.
    stream.SetDelay(PitDuration::FromSeconds(0.13));
    stream.RunUntil(stream.Now() + kTick * 4);
    EXPECT_EQ(Decide(stream, ToneAt(stream.Now(), kTick)), (ToneHearing{PitDuration{}, kTick * 3}));
    stream.RunUntil(stream.Now() + kTick * 6);
    // Back on a fast sink the hold stays while the stream runs...
    stream.SetDelay(PitDuration::FromSeconds(0.02));
    stream.RunUntil(stream.Now() + kTick * 4);
    EXPECT_EQ(Decide(stream, ToneAt(stream.Now(), kTick)).hold, kTick * 3);
    // ...and shrinks once it has paused.
    stream.RunUntil(stream.Now() + kTick * 6);
    stream.PauseUntil(stream.Now() + PitDuration::FromSeconds(2));
    EXPECT_EQ(Decide(stream, ToneAt(stream.Now(), kTick)).hold, kTick);
}

TEST(TonePlayer, NoStretchIsPlacedOnAStaleTimeReading) {
    FakeStream stream(PitDuration::FromSeconds(0.01));
    stream.RunUntil(PitInstant{} + PitDuration::FromSeconds(0.3));
    const ScheduledTone tone = ToneAt(stream.Now(), kTick);
    stream.Player().Push(tone);
    stream.RunUntil(tone.start + PitDuration::FromSeconds(0.07), false);
    EXPECT_EQ(stream.Player().HearingOf(tone), std::nullopt);
    stream.Step();
    EXPECT_TRUE(stream.Player().HearingOf(tone).has_value());
}

// A buffer the device cuts short inside a stretch (a graph whose cycle shrank after it asked for
// the buffer): what was cut is played next, so the stretch sounds whole, sample for sample as
// without the cut; the next stretch, after a silence, is heard exactly when said.
// A stretch of one tone, asked for now, is heard at its hold to the frame (25 pit units, 21 us).
void ExpectNextStretchInPlace(FakeStream& stream) {
    const ScheduledTone next = ToneAt(stream.Now(), kTick);
    const ToneHearing hearing = Decide(stream, next);
    stream.RunUntil(next.end + kTick * 3);
    const std::optional<PitInstant> sound = stream.FirstSoundFrom(next.start);
    ASSERT_TRUE(sound.has_value());
    EXPECT_LE((*sound - (next.start + hearing.hold)).count, 25);
    EXPECT_GE((*sound - (next.start + hearing.hold)).count, -1);
}

// A stretch of two tones of `length` played from `from`, `change` done to the stream `after` into
// it, and played out.
void PlayTwoTones(FakeStream& stream, PitInstant from, PitDuration length, PitDuration after,
                  const std::function<void(FakeStream&)>& change) {
    stream.RunUntil(from);
    const ScheduledTone first = ToneAt(stream.Now(), length);
    Decide(stream, first);
    stream.Player().Push({first.end, first.end + length, 2000});
    stream.RunUntil(first.start + after);
    change(stream);
    stream.RunUntil(first.end + kTick * 8);
}

TEST(TonePlayer, ABufferCutShortIsPlayedOnWholeAndTheNextStretchIsInPlace) {
    for (const int cut : {40, 200, kBuffer}) {
        SCOPED_TRACE(testing::Message() << cut << " frames cut");
        FakeStream plain(PitDuration::FromSeconds(0.01));
        FakeStream cutShort(PitDuration::FromSeconds(0.01));
        const PitInstant from = PitInstant{} + PitDuration::FromSeconds(0.3);
        // Inside the first tone for the small cuts, inside the second for the whole buffer.
        const PitDuration after = kTick * (cut == kBuffer ? 3 : 2);
        PlayTwoTones(plain, from, kTick * 2, after, [](FakeStream&) {});
        PlayTwoTones(cutShort, from, kTick * 2, after, [&](FakeStream& stream) { stream.CutLastBuffer(cut); });
        const std::vector<float> heard = Sounding(cutShort.Samples());
        EXPECT_EQ(heard, Sounding(plain.Samples())) << "the stretch is not played whole";
        EXPECT_EQ(cutShort.Player().GetCounters().replays, 1);

        ExpectNextStretchInPlace(cutShort);
        EXPECT_EQ(cutShort.Player().GetCounters().clock.reanchors, 0);
    }
}

TEST(TonePlayer, TheSettledCorrectionWaitsForSilenceSoAToneSoundingThenKeepsItsLength) {
    // The first report is 2 ms early: the mapping is 96 frames off until it settles, half a second
    // into the stream, while a one-second tone sounds.
    constexpr PitDuration kEarly = PitDuration::FromNanoseconds(2'000'000);
    FakeStream plain(PitDuration::FromSeconds(0.01));
    FakeStream early(PitDuration::FromSeconds(0.01));
    early.ReportFirstEarly(kEarly);
    for (FakeStream* stream : {&plain, &early}) {
        const ScheduledTone tone = ToneAt(stream->Now(), PitDuration::FromSeconds(1.0));
        Decide(*stream, tone);
        stream->RunUntil(tone.end + kTick * 4);
    }
    EXPECT_EQ(Sounding(early.Samples()), Sounding(plain.Samples())) << "the tone changed while it sounded";
    const std::optional<PitInstant> first = early.FirstSoundFrom(PitInstant{});
    const std::optional<PitInstant> plainFirst = plain.FirstSoundFrom(PitInstant{});
    ASSERT_TRUE(first.has_value() && plainFirst.has_value());
    EXPECT_NEAR(static_cast<double>((*first - *plainFirst).count), static_cast<double>(kEarly.count), 25.0)
        << "the first stretch is heard where the early reports put it";

    // In the silence after it the mapping takes its correction: the next stretch is heard where
    // HearingOf says.
    ExpectNextStretchInPlace(early);
    EXPECT_EQ(early.Player().GetCounters().clock.reanchors, 0);

    // The stream may stop only a margin past the last tone's heard end, for the mapping's error.
    const ScheduledTone last = ToneAt(early.Now(), kTick);
    const ToneHearing hearing = Decide(early, last);
    early.RunUntil(last.end + hearing.hold);
    EXPECT_FALSE(early.Player().PlayedOut(last.end + hearing.hold)) << "stopped on the mapping's word alone";
    early.RunUntil(last.end + hearing.hold + kTick);
    EXPECT_TRUE(early.Player().PlayedOut(early.Now()));
}

// A graph that changes its rate or its sink mid-stretch: the delay to the speaker jumps (longer
// after a pause of the graph, shorter on a quicker sink), the reports settle only a few buffers
// later, and a suspend may take back the buffer queued and what waited in the resampler. The
// stretch is played whole, without a nudge or a jump, and the next one is heard in place.
TEST(TonePlayer, ANewPathMidStretchLeavesItWholeAndTheNextStretchInPlace) {
    const struct Case {
        const char* name;
        double delaySeconds;  // from 0.01
        std::vector<PitDuration> wander;
        int dropped;
    } cases[] = {
        {"a graph paused for 15 ms", 0.025, {PitDuration::FromSeconds(0.004), PitDuration::FromSeconds(-0.002)}, 0},
        {"a quicker sink", 0.002, {PitDuration::FromSeconds(0.003)}, 0},
        {"a suspend that took back the queue", 0.016, {}, kBuffer + 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStream plain(PitDuration::FromSeconds(0.01));
        FakeStream changed(PitDuration::FromSeconds(0.01));
        // From a settled clock, the change inside the first tone.
        const PitInstant from = PitInstant{} + PitDuration::FromSeconds(0.6);
        PlayTwoTones(plain, from, kTick * 3, kTick * 2, [](FakeStream&) {});
        PlayTwoTones(changed, from, kTick * 3, kTick * 2, [&](FakeStream& stream) {
            if (c.dropped > 0) stream.CutLastBuffer(c.dropped);
            stream.ChangePath(PitDuration::FromSeconds(c.delaySeconds), c.wander);
        });
        EXPECT_EQ(Sounding(changed.Samples()), Sounding(plain.Samples())) << "the stretch is not played whole";
        const TonePlayer::Counters counters = changed.Player().GetCounters();
        EXPECT_EQ(counters.pathChanges, 1);
        EXPECT_EQ(counters.clock.nudges, 0);
        EXPECT_EQ(counters.clock.reanchors, 0);
        ExpectNextStretchInPlace(changed);
    }
}

TEST(TonePlayer, QuietAndLost) {
    FakeStream stream(PitDuration::FromSeconds(0.01));
    stream.RunUntil(PitInstant{} + PitDuration::FromSeconds(0.1));
    const ScheduledTone tone = ToneAt(stream.Now(), kTick);
    stream.Player().Push(tone);
    EXPECT_FALSE(stream.Player().QuietFor(stream.Now(), PitDuration{}));
    stream.RunUntil(tone.end + kTick * 2);
    EXPECT_TRUE(stream.Player().QuietFor(stream.Now(), PitDuration{}));
    EXPECT_FALSE(stream.Player().QuietFor(stream.Now(), PitDuration::FromSeconds(1)));

    // Once the device is lost every tone counts as heard at its start: nobody waits for it.
    stream.Player().MarkLost();
    const ScheduledTone later = ToneAt(stream.Now(), kTick);
    stream.Player().Push(later);
    EXPECT_EQ(stream.Player().HearingOf(later), ToneHearing{});
}

}  // namespace
}  // namespace zelvoria
