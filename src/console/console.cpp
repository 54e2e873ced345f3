#include "console/console.hpp"

#include <algorithm>

#include "console/cp437.hpp"
#include "console/number_format.hpp"
#include "console/run_ended.hpp"

namespace zelvoria {

namespace {
constexpr std::int32_t kBeepDivisor = 1492;  // about 800 Hz
constexpr ClockTicks kBeepLength{4.5f};
}  // namespace

Console::Console(Platform& platform, ToneSink& sound)
    : platform_(platform), sound_(sound), clock_(platform.SinceMidnightAtZero()) {
    platform_.WatchSound(sound_.DecisionFd());
}

void Console::PresentIfChanged() {
    if (screen_.Version() == presentedVersion_) return;
    platform_.Present(screen_);
    presentedVersion_ = screen_.Version();
}

void Console::EndRunOnBreak() const {
    // Checked after every poll and wait: the run ends where it stands, writing nothing more.
    if (keys_.BreakRequested()) throw RunEnded{kBreakExitStatus};
}

void Console::ClearScreen() { screen_.Clear(); }
void Console::SetColor(Foreground foreground, PcColor background) { screen_.SetColor(foreground, background); }
void Console::Locate(int row, int column) { screen_.Locate(row, column); }
void Console::NewLine() { screen_.NewLine(); }

void Console::PrintText(std::string_view text) {
    screen_.WriteText(Utf8ToCp437(text));
}

void Console::PrintNumber(float value) {
    screen_.WriteText(Utf8ToCp437(FreeNumberText(value)));
}

void Console::PrintUsing(Picture picture, float value) {
    screen_.WriteText(Utf8ToCp437(PictureNumberText(picture, value)));
}

KeyText Console::ReadKey() {
    PresentIfChanged();
    platform_.Poll(keys_);
    EndRunOnBreak();
    return keys_.Pop().value_or(KeyText{});
}

void Console::AwaitKey() {
    PresentIfChanged();
    while (keys_.Empty()) {
        platform_.Wait(PitInstant::Never(), WaitFor::KeyOrDeadline, keys_);
        EndRunOnBreak();
    }
}

void Console::Tone(Hertz frequency, ClockTicks duration) {
    QueueTone(PitchDivisor(frequency), ToneLength(duration));
}

void Console::Beep() { QueueTone(kBeepDivisor, ToneLength(kBeepLength)); }

void Console::QueueTone(std::int32_t divisor, PitDuration length) {
    PresentIfChanged();
    // Blocks only while one tone is heard and two wait, until the one heard now ends.
    const PitInstant admission = tones_.AdmissionTime(platform_.Now());
    if (admission > platform_.Now()) {
        platform_.Wait(admission, WaitFor::Deadline, keys_);
        EndRunOnBreak();
    }
    const QueuedTone& queued = tones_.Enqueue(platform_.Now(), divisor, length);
    sound_.ToneScheduled(queued.tone);
    if (!queued.continues) AwaitHearing();
}

void Console::AwaitHearing() {
    // The first tone of a stretch: how it is heard decides everything the queue does from here, so
    // the call returns only once the sink has said (a running stream says within a buffer). A
    // stream that had to wake first starts the stretch later, in whole ticks: the call returns at
    // that later start, as if it had been made then, so the pauses between tones stay as asked.
    const ScheduledTone asked = tones_.Unfinished().back().tone;
    const PitInstant bound = asked.start + kHearingDecisionBound;
    for (;;) {
        const std::optional<ToneHearing> hearing = sound_.HearingOf(asked);
        if (hearing || platform_.Now() >= bound) {
            const ToneHearing decided = hearing.value_or(ToneHearing{});
            const QueuedTone& moved = tones_.SetHearing(decided.wake, decided.hold);
            if (moved.tone.start > platform_.Now()) {
                platform_.Wait(moved.tone.start, WaitFor::Deadline, keys_);
                EndRunOnBreak();
            }
            return;
        }
        platform_.Wait(bound, WaitFor::SoundOrDeadline, keys_);
        EndRunOnBreak();
    }
}

void Console::Delay(Seconds pause) {
    PresentIfChanged();
    const std::int64_t ticks = TickClock::DelayTicks(pause.Value());
    if (ticks <= 0) return;
    platform_.Wait(clock_.NthChangeAfter(platform_.Now(), ticks), WaitFor::Deadline, keys_);
    EndRunOnBreak();
}

float Console::TimerSeconds() {
    PresentIfChanged();
    AwaitTonesHeard();
    return clock_.TimerSeconds(platform_.Now());
}

void Console::AwaitTonesHeard() {
    // A tone that has begun on the timeline but not yet at the speaker has not been heard: the
    // reading waits until it is, so a time measured from a tone counts from when it is heard, as
    // one measured from a block counts from when it is on the screen. A key typed meanwhile came
    // before the tone was heard and is dropped, as the keys of the pause before it are.
    const PitInstant now = platform_.Now();
    PitInstant heard = now;
    for (const QueuedTone& queued : tones_.Unfinished()) {
        if (queued.tone.start <= now) heard = std::max(heard, queued.HeardStart());
    }
    if (heard == now) return;
    platform_.Wait(heard, WaitFor::Deadline, keys_);
    EndRunOnBreak();
    keys_.DropKeys();
}

float Console::Random() { return random_.Next(); }

void Console::FinishTones() {
    PresentIfChanged();
    if (tones_.LastHeardEnd() > platform_.Now()) {
        platform_.Wait(tones_.LastHeardEnd(), WaitFor::Deadline, keys_);
        EndRunOnBreak();
    }
}

}  // namespace zelvoria
