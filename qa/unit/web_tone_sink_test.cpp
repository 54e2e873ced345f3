// The web sound's decisions and placement against a scripted audio context: the hold in whole
// ticks from the context's output timestamp, kept for every later stretch (a stretch that cannot
// be met with it is moved by whole ticks), samples handed over at the context frames where the
// timestamp says the heard instants fall, a stretch's tones in one unbroken run of frames, and
// silence without a running context.

#include "web/web_tone_sink.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelvoria {
namespace {

constexpr double kRate = 48000;
constexpr double kZeroMs = 1000;  // performance.now() at the run's instant zero

class ScriptedContext final : public AudioPort {
public:
    struct Played {
        std::int64_t firstFrame;
        int frames;
        float peak;
        std::vector<float> samples;
    };

    // The context as it stands when the run's clock reads `runSeconds`: its clock at
    // `contextSeconds`, heard `latencySeconds` later.
    void Stand(double runSeconds, double contextSeconds, double latencySeconds) {
        times_ = AudioTimes{contextSeconds, contextSeconds - latencySeconds, kZeroMs + runSeconds * 1000, kRate};
    }
    void Stop() { times_.reset(); }

    std::optional<AudioTimes> Times() override { return times_; }
    void Play(const float* samples, int frames, std::int64_t firstFrame) override {
        float peak = 0;
        for (int i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(samples[i]));
        played.push_back({firstFrame, frames, peak, std::vector<float>(samples, samples + frames)});
    }

    std::vector<Played> played;

private:
    std::optional<AudioTimes> times_;
};

PitInstant At(double seconds) { return PitInstant{} + PitDuration::FromSeconds(seconds); }

ScheduledTone ToneAt(PitInstant start, PitDuration length, std::int32_t divisor = 1356) {
    return {start, start + length, divisor};
}

// Runs the sink's waits every render period from `from` to `to`, as the page's waits do.
void RunWaits(WebToneSink& sink, PitInstant from, PitInstant to) {
    for (PitInstant now = from; now <= to; now = now + WebToneSink::kRenderPeriod) sink.Run(now);
}

// The context frame at which the run instant `heard` is heard, by the context's timestamp.
double ContextFrameHeardAt(PitInstant heard, double runSeconds, double contextSeconds, double latencySeconds) {
    return (contextSeconds - latencySeconds + (heard - PitInstant{}).Seconds() - runSeconds) * kRate;
}

struct HoldCase {
    double latencySeconds;
    int holdTicks;
};

TEST(WebToneSink, TheHoldIsTheFewestWholeTicksThatReachTheFirstFramePlaceable) {
    // The earliest frame is the context's current time plus the placement margin, heard after the
    // output's latency: 30 ms + 20 ms fits in one tick (54.9 ms), 30 + 30 does not.
    const HoldCase cases[] = {{0.020, 1}, {0.030, 2}, {0.085, 3}};
    for (const HoldCase& c : cases) {
        ScriptedContext context;
        const PageClock clock(kZeroMs);
        WebToneSink sink(context, clock);
        context.Stand(1.0, 5.0, c.latencySeconds);
        const ScheduledTone tone = ToneAt(At(1.0), PitDuration::Ticks(2));
        sink.ToneScheduled(tone);
        EXPECT_EQ(sink.HearingOf(tone), (ToneHearing{{}, PitDuration::Ticks(c.holdTicks)})) << c.latencySeconds;
    }
}

TEST(WebToneSink, SamplesGoToTheContextFramesWhereTheyAreHeard) {
    ScriptedContext context;
    const PageClock clock(kZeroMs);
    WebToneSink sink(context, clock);
    context.Stand(1.0, 5.0, 0.020);
    const ScheduledTone tone = ToneAt(At(1.0), PitDuration::Ticks(2));
    sink.ToneScheduled(tone);
    const PitDuration hold = sink.HearingOf(tone)->hold;
    RunWaits(sink, At(1.0), tone.end + PitDuration::Ticks(1));

    ASSERT_FALSE(context.played.empty());
    const double expectedFirst = ContextFrameHeardAt(tone.start + hold, 1.0, 5.0, 0.020);
    EXPECT_NEAR(static_cast<double>(context.played.front().firstFrame), expectedFirst, 1.0);
    // Handed over no later than the margin before the context plays them: the first chunk while
    // the context's clock still stood well before it.
    EXPECT_GE(static_cast<double>(context.played.front().firstFrame), (5.0 + 0.020) * kRate);
    std::int64_t frames = 0;
    for (const auto& played : context.played) frames += played.frames;
    const double toneFrames = (tone.end - tone.start).Seconds() * kRate;
    EXPECT_GE(static_cast<double>(frames), toneFrames - 1);
    EXPECT_TRUE(sink.Idle());
    EXPECT_EQ(sink.Run(At(2.0)), PitInstant::Never()) << "asleep once nothing is left to render";
}

TEST(WebToneSink, AStretchsTonesPlayAsOneUnbrokenRunOfFrames) {
    ScriptedContext context;
    const PageClock clock(kZeroMs);
    WebToneSink sink(context, clock);
    context.Stand(1.0, 5.0, 0.020);
    const ScheduledTone first = ToneAt(At(1.0), PitDuration::Ticks(1), 1356);
    const ScheduledTone second = ToneAt(first.end, PitDuration::Ticks(1), 2712);
    const ScheduledTone third = ToneAt(second.end, PitDuration::Ticks(1), 1356);
    sink.ToneScheduled(first);
    sink.ToneScheduled(second);
    RunWaits(sink, At(1.0), first.end);
    sink.ToneScheduled(third);
    RunWaits(sink, first.end, third.end + PitDuration::Ticks(2));

    ASSERT_GE(context.played.size(), 2u);
    std::int64_t next = context.played.front().firstFrame;
    std::int64_t lastSounding = next;
    for (const auto& played : context.played) {
        if (played.peak == 0) continue;  // the silence after the stretch
        EXPECT_EQ(played.firstFrame, next) << "a gap or overlap inside the stretch";
        for (int i = 0; i < played.frames; ++i) {
            if (played.samples[static_cast<std::size_t>(i)] != 0) lastSounding = played.firstFrame + i;
        }
        next = played.firstFrame + played.frames;
    }
    // Sounding from the first frame handed over to the stretch's end, within a frame of rounding.
    const double stretchFrames = (third.end - first.start).Seconds() * kRate;
    EXPECT_NEAR(static_cast<double>(lastSounding + 1 - context.played.front().firstFrame), stretchFrames, 2.0);
}

TEST(WebToneSink, LaterStretchesKeepTheHoldAndAreMovedByWholeTicksWhenItCannotBeMet) {
    ScriptedContext context;
    const PageClock clock(kZeroMs);
    WebToneSink sink(context, clock);
    context.Stand(1.0, 5.0, 0.020);
    const ScheduledTone first = ToneAt(At(1.0), PitDuration::Ticks(1));
    sink.ToneScheduled(first);
    ASSERT_EQ(sink.HearingOf(first)->hold, PitDuration::Ticks(1));
    RunWaits(sink, At(1.0), At(1.5));

    // The page's thread came back 40 ms after the tone was asked for: the first placeable frame
    // is heard 90 ms after its start, past its tick of hold.
    context.Stand(2.040, 6.040, 0.020);
    const ScheduledTone late = ToneAt(At(2.0), PitDuration::Ticks(1));
    sink.ToneScheduled(late);
    EXPECT_EQ(sink.HearingOf(late), (ToneHearing{PitDuration::Ticks(1), PitDuration::Ticks(1)}));
    RunWaits(sink, At(2.0), At(2.5));

    context.Stand(3.0, 7.0, 0.020);
    const ScheduledTone onTime = ToneAt(At(3.0), PitDuration::Ticks(1));
    sink.ToneScheduled(onTime);
    EXPECT_EQ(sink.HearingOf(onTime), (ToneHearing{{}, PitDuration::Ticks(1)}));
    EXPECT_EQ(sink.HearingOf(first), ToneHearing{}) << "only the stretch under way is answered";
}

TEST(WebToneSink, WithoutARunningContextNothingIsHeardAndTheNextContextChoosesItsHold) {
    ScriptedContext context;
    const PageClock clock(kZeroMs);
    WebToneSink sink(context, clock);
    const ScheduledTone unheard = ToneAt(At(1.0), PitDuration::Ticks(1));
    sink.ToneScheduled(unheard);
    EXPECT_EQ(sink.HearingOf(unheard), ToneHearing{});
    RunWaits(sink, At(1.0), At(1.5));
    EXPECT_TRUE(context.played.empty());
    EXPECT_TRUE(sink.MissedTones());

    context.Stand(2.0, 0.5, 0.070);
    const ScheduledTone heard = ToneAt(At(2.0), PitDuration::Ticks(1));
    sink.ToneScheduled(heard);
    EXPECT_EQ(sink.HearingOf(heard), (ToneHearing{{}, PitDuration::Ticks(2)}));
}

}  // namespace
}  // namespace zelvoria
