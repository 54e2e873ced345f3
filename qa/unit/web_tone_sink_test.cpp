// The web sound's decisions and placement against a scripted audio context: the hold in whole
// ticks from the context's output timestamp, kept for every later stretch (a stretch that cannot
// be met with it is moved by whole ticks), samples handed over at the context frames where the
// timestamp says the heard instants fall, a stretch's tones in one unbroken run of frames, the
// context asleep after a quiet second and woken by the next stretch, and silence without a
// context or past the decision bound.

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

    // The context running as it stands when the run's clock reads `runSeconds`: its clock at
    // `contextSeconds`, heard `latencySeconds` later.
    void Stand(double runSeconds, double contextSeconds, double latencySeconds) {
        times_ = AudioTimes{contextSeconds, contextSeconds - latencySeconds, kZeroMs + runSeconds * 1000, kRate};
        state_ = AudioState::Running;
        SetNow(runSeconds);
    }
    void SetNow(double runSeconds) { nowMs_ = kZeroMs + runSeconds * 1000; }

    AudioState State() override { return state_; }
    double NowMs() override { return nowMs_; }
    std::optional<AudioTimes> Times() override {
        if (state_ != AudioState::Running) return std::nullopt;
        return times_;
    }
    void Sleep() override {
        ++sleeps;
        state_ = AudioState::Asleep;
    }
    void Wake() override { ++wakes; }
    void Play(const float* samples, int frames, std::int64_t firstFrame) override {
        float peak = 0;
        for (int i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(samples[i]));
        played.push_back({firstFrame, frames, peak, std::vector<float>(samples, samples + frames)});
    }

    std::vector<Played> played;
    int sleeps = 0;
    int wakes = 0;

private:
    AudioState state_ = AudioState::Unavailable;
    double nowMs_ = kZeroMs;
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
void RunWaits(WebToneSink& sink, ScriptedContext& context, double fromSeconds, double toSeconds) {
    for (PitInstant now = At(fromSeconds); now <= At(toSeconds); now = now + WebToneSink::kRenderPeriod) {
        context.SetNow((now - PitInstant{}).Seconds());
        sink.Run(now);
    }
}

// The context frame at which the run instant `heard` is heard, by the context's timestamp.
double ContextFrameHeardAt(PitInstant heard, double runSeconds, double contextSeconds, double latencySeconds) {
    return (contextSeconds - latencySeconds + (heard - PitInstant{}).Seconds() - runSeconds) * kRate;
}

// A sink on a scripted context, with the run's clock at zero where the context's timestamps say.
struct SinkOnContext {
    ScriptedContext context;
    const PageClock clock{kZeroMs};
    WebToneSink sink{context, clock};
};

// The first stretch, `tone`, on a context whose clock stands at 5 s when the tone is asked for,
// heard `latencySeconds` later: its hearing.
std::optional<ToneHearing> FirstStretch(SinkOnContext& on, const ScheduledTone& tone, double latencySeconds) {
    on.context.Stand((tone.start - PitInstant{}).Seconds(), 5.0, latencySeconds);
    on.sink.ToneScheduled(tone);
    return on.sink.HearingOf(tone);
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
        SinkOnContext on;
        EXPECT_EQ(FirstStretch(on, ToneAt(At(1.0), PitDuration::Ticks(2)), c.latencySeconds),
                  (ToneHearing{{}, PitDuration::Ticks(c.holdTicks)}))
            << c.latencySeconds;
    }
}

TEST(WebToneSink, SamplesGoToTheContextFramesWhereTheyAreHeard) {
    SinkOnContext on;
    ScriptedContext& context = on.context;
    WebToneSink& sink = on.sink;
    const ScheduledTone tone = ToneAt(At(1.0), PitDuration::Ticks(2));
    const PitDuration hold = FirstStretch(on, tone, 0.020)->hold;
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
    EXPECT_EQ(sink.Run(At(2.0)), tone.end + hold + kQuietBeforePause)
        << "once all is rendered, the waits wake only to put the context to sleep";
}

TEST(WebToneSink, AStretchsTonesPlayAsOneUnbrokenRunOfFrames) {
    SinkOnContext on;
    ScriptedContext& context = on.context;
    WebToneSink& sink = on.sink;
    const ScheduledTone first = ToneAt(At(1.0), PitDuration::Ticks(1), 1356);
    const ScheduledTone second = ToneAt(first.end, PitDuration::Ticks(1), 2712);
    const ScheduledTone third = ToneAt(second.end, PitDuration::Ticks(1), 1356);
    FirstStretch(on, first, 0.020);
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
    SinkOnContext on;
    ScriptedContext& context = on.context;
    WebToneSink& sink = on.sink;
    const ScheduledTone first = ToneAt(At(1.0), PitDuration::Ticks(1));
    ASSERT_EQ(FirstStretch(on, first, 0.020)->hold, PitDuration::Ticks(1));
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

TEST(WebToneSink, WithoutAContextNothingIsHeardAndTheFirstContextChoosesItsHold) {
    SinkOnContext on;
    ScriptedContext& context = on.context;
    WebToneSink& sink = on.sink;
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

TEST(WebToneSink, AQuietSecondPutsTheContextToSleepAndTheNextStretchWakesIt) {
    SinkOnContext on;
    ScriptedContext& context = on.context;
    WebToneSink& sink = on.sink;
    const ScheduledTone first = ToneAt(At(1.0), PitDuration::Ticks(1));
    ASSERT_EQ(FirstStretch(on, first, 0.020), (ToneHearing{{}, PitDuration::Ticks(1)}));
    // Heard to its end 1.11 s into the run: asleep a second later, not before.
    RunWaits(sink, context, 1.0, 2.0);
    EXPECT_EQ(context.sleeps, 0);
    RunWaits(sink, context, 2.0, 2.2);
    EXPECT_EQ(context.sleeps, 1);
    EXPECT_EQ(sink.Run(At(2.3)), PitInstant::Never()) << "asleep, nothing to wake for";

    const ScheduledTone later = ToneAt(At(3.0), PitDuration::Ticks(1));
    context.SetNow(3.0);
    sink.ToneScheduled(later);
    EXPECT_EQ(context.wakes, 1);
    EXPECT_EQ(sink.HearingOf(later), std::nullopt) << "undecided while the context wakes";
    const std::size_t playedBefore = context.played.size();
    // Running again 40 ms on: the stretch moves by that, in whole ticks, and the woken context
    // chooses its hold (from 3.055 to the first frame placeable, heard at 3.090: one tick).
    context.Stand(3.040, 7.0, 0.020);
    EXPECT_EQ(sink.HearingOf(later), (ToneHearing{PitDuration::Ticks(1), PitDuration::Ticks(1)}));
    RunWaits(sink, context, 3.040, 3.4);
    ASSERT_GT(context.played.size(), playedBefore);
    const PitInstant heardStart = later.start + PitDuration::Ticks(2);
    EXPECT_NEAR(static_cast<double>(context.played[playedBefore].firstFrame),
                ContextFrameHeardAt(heardStart, 3.040, 7.0, 0.020), 1.0);
}

TEST(WebToneSink, AContextStartedWithNothingToPlaySleepsAfterAQuietSecond) {
    SinkOnContext on;
    ScriptedContext& context = on.context;
    WebToneSink& sink = on.sink;
    EXPECT_EQ(sink.Run(At(0.2)), PitInstant::Never()) << "no context yet";
    context.Stand(0.5, 0.0, 0.020);  // the first key started one; no tone has come
    EXPECT_EQ(sink.Run(At(0.5)), At(1.0));
    EXPECT_EQ(context.sleeps, 0);
    EXPECT_EQ(sink.Run(At(1.0)), PitInstant::Never());
    EXPECT_EQ(context.sleeps, 1);

    const ScheduledTone first = ToneAt(At(3.0), PitDuration::Ticks(1));
    context.SetNow(3.0);
    sink.ToneScheduled(first);
    EXPECT_EQ(context.wakes, 1) << "the first tone wakes it";
}

TEST(WebToneSink, AStretchUndecidedPastTheBoundIsNotHeard) {
    SinkOnContext on;
    ScriptedContext& context = on.context;
    WebToneSink& sink = on.sink;
    FirstStretch(on, ToneAt(At(1.0), PitDuration::Ticks(1)), 0.020);
    RunWaits(sink, context, 1.0, 2.5);
    ASSERT_EQ(context.sleeps, 1);
    const std::size_t playedBefore = context.played.size();

    const ScheduledTone never = ToneAt(At(3.0), PitDuration::Ticks(1));
    context.SetNow(3.0);
    sink.ToneScheduled(never);
    context.SetNow(3.999);
    EXPECT_EQ(sink.HearingOf(never), std::nullopt);
    context.SetNow(4.0);
    EXPECT_EQ(sink.HearingOf(never), ToneHearing{});
    RunWaits(sink, context, 4.0, 4.5);
    EXPECT_EQ(context.played.size(), playedBefore);
}

}  // namespace
}  // namespace zelvoria
