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
    presentedVersion_ = screen_.Version();
    // The screen keeps its place against the sound: written `ahead_` before the user hears what
    // the program has reached, it is shown that much later.
    if (ahead_ <= PitDuration{} && held_.Empty()) {
        platform_.Present(screen_);
        return;
    }
    held_.Hold(screen_, platform_.Now() + ahead_);
    ShowDueScreens();
}

void Console::ShowDueScreens() {
    if (held_.Empty()) return;
    if (const std::optional<Screen> due = held_.TakeDue(platform_.Now())) platform_.Present(*due);
}

void Console::Wait(PitInstant deadline, WaitFor until) {
    for (;;) {
        ShowDueScreens();
        const PitInstant next = std::min(deadline, held_.NextDue());
        platform_.Wait(next, until, keys_);
        EndRunOnBreak();
        // A wait for a key or for the sound returns to its caller, which asks again.
        if (next == deadline || until != WaitFor::Deadline) break;
    }
    ShowDueScreens();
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
    ShowDueScreens();
    platform_.Poll(keys_);
    EndRunOnBreak();
    return keys_.Pop().value_or(KeyText{});
}

void Console::AwaitKey() {
    PresentIfChanged();
    while (keys_.Empty()) {
        // Nothing left to hear or to show: what answers the user's key need not wait for sound.
        if (held_.Empty() && tones_.LastHeardEnd() <= platform_.Now()) ahead_ = PitDuration{};
        Wait(PitInstant::Never(), WaitFor::KeyOrDeadline);
    }
}

void Console::Tone(Hertz frequency, ClockTicks duration) {
    QueueTone(PitchDivisor(frequency), ToneLength(duration));
}

void Console::Beep() { QueueTone(kBeepDivisor, ToneLength(kBeepLength)); }

void Console::QueueTone(std::int32_t divisor, PitDuration length) {
    // Blocks only while one tone is heard and two wait, until the one heard now ends: the program
    // then stands where the user hears it, less what a blip of short tones is let in sooner.
    const PitInstant asked = platform_.Now();
    const PitInstant admission = tones_.AdmissionTime(asked);
    if (admission > asked) {
        PresentIfChanged();
        const PitInstant room = tones_.RoomHeardAt(asked);
        Wait(admission, WaitFor::Deadline);
        ahead_ = std::max(PitDuration{}, room - platform_.Now());
    }
    const QueuedTone& queued = tones_.Enqueue(platform_.Now(), divisor, length);
    sound_.ToneScheduled(queued.tone);
    if (!queued.continues) {
        // What was written just before the stretch appears as its first tone is heard, as it
        // did with a speaker that sounded at once; so does everything written until the queue
        // next makes the program wait for the sound.
        AwaitHearing();
        ahead_ = std::max(PitDuration{}, tones_.Unfinished().back().HeardStart() - platform_.Now());
    }
    PresentIfChanged();
}

void Console::AwaitHearing() {
    // The first tone of a stretch: how it is heard decides everything the queue does from here, so
    // the call returns only once the sink has said (a running stream says within a buffer). A
    // stream that had to wake first starts the stretch later, in whole ticks: the call returns at
    // that later start, as if it had been made then, so the pauses between tones stay as asked.
    const ScheduledTone asked = tones_.Unfinished().back().tone;
    const PitInstant bound = asked.start + kHearingDecisionBound;
    for (;;) {
        // The clock is read first: past the bound, the sink has given the tone up by the time it
        // answers, so the two never disagree about a tone.
        const bool pastBound = platform_.Now() >= bound;
        const std::optional<ToneHearing> hearing = sound_.HearingOf(asked);
        if (hearing || pastBound) {
            const ToneHearing decided = hearing.value_or(ToneHearing{});
            const QueuedTone& moved = tones_.SetHearing(decided.wake, decided.hold);
            if (moved.tone.start > platform_.Now()) Wait(moved.tone.start, WaitFor::Deadline);
            return;
        }
        Wait(bound, WaitFor::SoundOrDeadline);
    }
}

void Console::Delay(Seconds pause) {
    PresentIfChanged();
    const std::int64_t ticks = TickClock::DelayTicks(pause.Value());
    if (ticks <= 0) return;
    Wait(clock_.NthChangeAfter(platform_.Now(), ticks), WaitFor::Deadline);
}

float Console::TimerSeconds() {
    PresentIfChanged();
    AwaitTonesHeard();
    return clock_.TimerSeconds(platform_.Now());
}

void Console::AwaitTonesHeard() {
    // A tone that has begun on the timeline but not yet at the speaker has not been heard: the
    // reading waits until it is, so a time measured from a tone counts from when it is heard, as
    // one measured from a block counts from when it is on the screen (a screen held back for the
    // sound is waited for too). A key typed meanwhile came before the stimulus and is dropped, as
    // the keys of the pause before it are.
    const PitInstant now = platform_.Now();
    PitInstant heard = now;
    for (const QueuedTone& queued : tones_.Unfinished()) {
        if (queued.tone.start <= now) heard = std::max(heard, queued.HeardStart());
    }
    if (!held_.Empty()) heard = std::max(heard, held_.LastDue());
    if (heard == now) return;
    Wait(heard, WaitFor::Deadline);
    keys_.DropKeys();
    ahead_ = PitDuration{};
}

float Console::Random() { return random_.Next(); }

void Console::FinishTones() {
    PresentIfChanged();
    const PitInstant end = held_.Empty() ? tones_.LastHeardEnd() : std::max(tones_.LastHeardEnd(), held_.LastDue());
    if (end > platform_.Now()) Wait(end, WaitFor::Deadline);
}

}  // namespace zelvoria
