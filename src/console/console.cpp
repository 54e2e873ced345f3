#include "console.hpp"

#include "cp437.hpp"
#include "number_format.hpp"
#include "run_ended.hpp"

namespace zelvoria {

namespace {
constexpr std::int32_t kBeepDivisor = 1492;  // about 800 Hz
constexpr float kBeepTicks = 4.5f;
}  // namespace

Console::Console(Platform& platform)
    : platform_(platform), clock_(platform.SinceMidnightAtZero()) {}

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
void Console::SetColor(int foreground, int background) { screen_.SetColor(foreground, background); }
void Console::Locate(int row, int column) { screen_.Locate(row, column); }
void Console::NewLine() { screen_.NewLine(); }

void Console::PrintText(std::string_view text) {
    screen_.WriteText(Utf8ToCp437(text));
}

void Console::PrintNumber(float value) {
    screen_.WriteText(Utf8ToCp437(FreeNumberText(value)));
}

void Console::PrintUsing(std::string_view /*picture: the screens use only "##.####"*/, float value) {
    screen_.WriteText(Utf8ToCp437(PictureNumberText(value)));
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
        platform_.Wait(PitInstant::Never(), true, keys_);
        EndRunOnBreak();
    }
}

void Console::Tone(float frequencyHz, float durationTicks) {
    QueueTone(PitchDivisor(frequencyHz), ToneLength(durationTicks));
}

void Console::Beep() { QueueTone(kBeepDivisor, ToneLength(kBeepTicks)); }

void Console::QueueTone(std::int32_t divisor, PitDuration length) {
    PresentIfChanged();
    // Blocks only while one tone sounds and two wait, until the sounding one ends.
    const PitInstant admission = tones_.AdmissionTime(platform_.Now());
    if (admission > platform_.Now()) {
        platform_.Wait(admission, false, keys_);
        EndRunOnBreak();
    }
    platform_.ToneScheduled(tones_.Enqueue(platform_.Now(), divisor, length));
}

void Console::Delay(float seconds) {
    PresentIfChanged();
    const std::int64_t ticks = TickClock::DelayTicks(seconds);
    if (ticks <= 0) return;
    platform_.Wait(clock_.NthChangeAfter(platform_.Now(), ticks), false, keys_);
    EndRunOnBreak();
}

float Console::TimerSeconds() {
    PresentIfChanged();
    return clock_.TimerSeconds(platform_.Now());
}

float Console::Random() { return random_.Next(); }

void Console::FinishTones() {
    PresentIfChanged();
    if (tones_.LastEnd() > platform_.Now()) {
        platform_.Wait(tones_.LastEnd(), false, keys_);
        EndRunOnBreak();
    }
}

}  // namespace zelvoria
