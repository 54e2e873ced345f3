// The player every sound client shares, offline: a fake stream whose buffers are heard a fixed
// time after they are rendered. Each stretch must be held back by the fewest whole ticks that let
// it be heard whole, be heard exactly when HeardAt says, keep its hold for all its tones, and
// never overlap the stretch before it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "console/audio/tone_player.hpp"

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
    PitInstant Now() const { return clock_.InstantAt(FrameNs(frame_) - delayNs_); }

    // Renders buffers until the one rendered at `until` (or later); `fresh` as Render's.
    void RunUntil(PitInstant until, bool fresh = true) {
        while (Now() < until) Step(fresh);
    }
    void Step(bool fresh = true) {
        std::vector<float> out(kBuffer);
        player_->Render(out.data(), kBuffer, 1, frame_, FrameNs(frame_), fresh);
        heard_.insert(heard_.end(), out.begin(), out.end());
        frame_ += kBuffer;
    }
    // The run instant at which the first sound was heard at or after `from`, if any.
    std::optional<PitInstant> FirstSoundFrom(PitInstant from) const {
        for (std::size_t i = 0; i < heard_.size(); ++i) {
            const PitInstant at = clock_.InstantAt(FrameNs(static_cast<std::int64_t>(i)));
            if (at >= from && heard_[i] != 0.0f) return at;
        }
        return std::nullopt;
    }

private:
    static std::int64_t FrameNs(std::int64_t frame) { return frame * 1'000'000'000 / kRate; }

    RunClock clock_;
    std::unique_ptr<TonePlayer> player_;
    std::int64_t delayNs_;
    std::int64_t frame_ = 0;
    std::vector<float> heard_;
};

ScheduledTone ToneAt(PitInstant start, PitDuration length) { return {start, start + length, 1193}; }

TEST(TonePlayer, EachStretchIsHeardTheFewestWholeTicksLateThatCoverTheDevice) {
    struct Case {
        double delayMs;
        int holdTicks;
    };
    // The device's delay plus up to one buffer (5.3 ms) of waiting for the next render decides.
    for (const Case c : {Case{10, 1}, {45, 1}, {60, 2}, {200, 4}}) {
        SCOPED_TRACE(testing::Message() << c.delayMs << " ms");
        FakeStream stream(PitDuration::FromSeconds(c.delayMs / 1000));
        stream.RunUntil(PitInstant{} + PitDuration::FromSeconds(0.3));
        const ScheduledTone first = ToneAt(stream.Now(), kTick);
        const ScheduledTone second = ToneAt(first.end, kTick * 2);
        stream.Player().Push(first);
        stream.Player().Push(second);
        EXPECT_EQ(stream.Player().HeardAt(first), std::nullopt) << "decided before the stream saw it";
        stream.Step();
        const std::optional<PitInstant> heard = stream.Player().HeardAt(first);
        ASSERT_TRUE(heard.has_value());
        EXPECT_EQ(*heard - first.start, kTick * c.holdTicks);
        EXPECT_EQ(stream.Player().HeardAt(second), second.start + kTick * c.holdTicks);

        stream.RunUntil(second.end + kTick * (c.holdTicks + 6));
        const std::optional<PitInstant> sound = stream.FirstSoundFrom(PitInstant{});
        ASSERT_TRUE(sound.has_value());
        // To the frame (a frame is 25 timer periods at 48 kHz).
        EXPECT_LE((*sound - *heard).count, 25);
        EXPECT_GE((*sound - *heard).count, 0);
        EXPECT_TRUE(stream.Player().PlayedOut(stream.Now()));
    }
}

TEST(TonePlayer, AStretchStartingWhileTheLastStillSoundsKeepsItsHold) {
    FakeStream stream(PitDuration::FromSeconds(0.01));
    stream.RunUntil(PitInstant{} + PitDuration::FromSeconds(0.3));
    // The first stretch is placed late (the stream woke slowly: stale readings for two ticks).
    const ScheduledTone first = ToneAt(stream.Now(), kTick);
    stream.Player().Push(first);
    stream.RunUntil(first.start + kTick * 2, false);
    stream.Step();
    const PitDuration firstHold = *stream.Player().HeardAt(first) - first.start;
    ASSERT_EQ(firstHold, kTick * 3);
    // The next comes a little after the first's end on the timeline, while the first has yet to
    // be heard: one tick would do for the device, but it would overlap, so it keeps three.
    stream.RunUntil(first.end + PitDuration::FromSeconds(0.01));
    const ScheduledTone second = ToneAt(stream.Now(), kTick);
    stream.Player().Push(second);
    stream.Step();
    EXPECT_EQ(*stream.Player().HeardAt(second) - second.start, firstHold);
    // Once it is quiet again, a new stretch gets the one tick the device needs.
    stream.RunUntil(second.end + kTick * 5);
    const ScheduledTone third = ToneAt(stream.Now(), kTick);
    stream.Player().Push(third);
    stream.Step();
    EXPECT_EQ(*stream.Player().HeardAt(third) - third.start, kTick);
}

TEST(TonePlayer, NoStretchIsPlacedOnAStaleTimeReading) {
    FakeStream stream(PitDuration::FromSeconds(0.01));
    stream.RunUntil(PitInstant{} + PitDuration::FromSeconds(0.3));
    const ScheduledTone tone = ToneAt(stream.Now(), kTick);
    stream.Player().Push(tone);
    // Stale readings for more than a tick: the hold grows to what the first fresh buffer can meet.
    stream.RunUntil(tone.start + PitDuration::FromSeconds(0.07), false);
    EXPECT_EQ(stream.Player().HeardAt(tone), std::nullopt);
    stream.Step();
    EXPECT_EQ(stream.Player().HeardAt(tone), tone.start + kTick * 2);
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
    EXPECT_EQ(stream.Player().HeardAt(later), later.start);
}

}  // namespace
}  // namespace zelvoria
