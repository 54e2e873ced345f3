#include "console/console.hpp"

#include <algorithm>

#include "console/cp437.hpp"
#include "console/number_format.hpp"
#include "console/run_ended.hpp"

namespace zelvoria {

namespace {
constexpr std::int32_t kBeepDivisor = 1492;  // about 800 Hz
constexpr ClockTicks kBeepLength{4.5f};
// How often a clock reading asks again when the sound device has not yet placed a tone.
constexpr PitDuration kUndecidedPoll = PitDuration::FromNanoseconds(2'000'000);
}  // namespace

Console::Console(Platform& platform, ToneSink& sound)
    : platform_(platform), sound_(sound), clock_(platform.SinceMidnightAtZero()) {}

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
    // Blocks only while one tone sounds and two wait, until the sounding one ends.
    const PitInstant admission = tones_.AdmissionTime(platform_.Now());
    if (admission > platform_.Now()) {
        platform_.Wait(admission, WaitFor::Deadline, keys_);
        EndRunOnBreak();
    }
    sound_.ToneScheduled(tones_.Enqueue(platform_.Now(), divisor, length));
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
    // one measured from a block counts from when it is on the screen. Keys typed meanwhile stay
    // queued for the reads that follow.
    for (;;) {
        const PitInstant now = platform_.Now();
        PitInstant until = now;
        bool undecided = false;
        for (const ScheduledTone& tone : tones_.Unfinished()) {
            if (tone.start > now) break;
            const std::optional<PitInstant> heard = sound_.HeardAt(tone);
            if (!heard) undecided = true;
            else until = std::max(until, *heard);
        }
        if (until > now) {
            platform_.Wait(until, WaitFor::Deadline, keys_);
        } else if (undecided) {
            // The device is still opening or waking; it decides within a second.
            platform_.Wait(now + kUndecidedPoll, WaitFor::Deadline, keys_);
        } else {
            return;
        }
        EndRunOnBreak();
    }
}

float Console::Random() { return random_.Next(); }

void Console::FinishTones() {
    PresentIfChanged();
    if (tones_.LastEnd() > platform_.Now()) {
        platform_.Wait(tones_.LastEnd(), WaitFor::Deadline, keys_);
        EndRunOnBreak();
    }
}

}  // namespace zelvoria
