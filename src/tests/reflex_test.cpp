#include "tests/reflex_test.hpp"

#include "shell/print_line.hpp"
#include "shell/wait_key.hpp"
#include "tests/reflex_summary.hpp"
#include "tests/reflex_tally.hpp"
#include "tests/reflex_test_texts.hpp"

namespace zelvoria {

namespace {

using namespace reflex_texts;

constexpr float kTrialsPerRun = 20;
constexpr float kPrematureTolerated = 3;  // the next premature press cancels the run
constexpr Seconds kReadyPause{2};
constexpr float kKeysDroppedBeforeStimulus = 16;
constexpr float kVisualBelow = 6;  // of a draw in [0, 10): six chances in ten
constexpr float kLastBlockRow = 23;
constexpr float kLastBlockColumn = 70;
constexpr Hertz kStimulusPitch{1000};
constexpr ClockTicks kStimulusLength{1};
constexpr Seconds kTimeDisplayPause{0.5f};
constexpr Hertz kSweepFrom{500};
constexpr Hertz kSweepTo{100};
constexpr Hertz kSweepStep{20};
constexpr ClockTicks kSweepToneLength{0.5f};
constexpr Seconds kWarningPause{2};
constexpr float kCancelClicks = 5;
constexpr Hertz kCancelPitch{500};
constexpr ClockTicks kCancelClick{0.1f};

void ShowInstructions(Console& console) {
    console.ClearScreen();
    console.NewLine();
    console.NewLine();
    console.SetColor(PcColor::Yellow, PcColor::Black);
    PrintLine(console, kTitle);
    PrintLine(console, kTitleUnderline);
    console.NewLine();
    console.SetColor(PcColor::Magenta, PcColor::Black);
    PrintRows(console, kInstructions);
    console.PrintText(kContinuePrompt);
    WaitKey(console);
}

void ShowStartScreen(Console& console) {
    console.ClearScreen();
    for (int line = 0; line < 4; ++line) console.NewLine();
    console.SetColor(PcColor::White, PcColor::Black);
    console.PrintText(kStartPrompt);
    WaitKey(console);
    console.ClearScreen();
}

float Clamp(float value, float lowest, float highest) {
    if (value < lowest) return lowest;
    if (value > highest) return highest;
    return value;
}

// Shows the stimulus of one trial and measures the time to the answering key. The first clock
// reading follows the stimulus at once: the block is on the terminal, or the tone queued.
float PresentAndMeasure(Console& console, bool visual) {
    if (visual) {
        const float blockRow = Clamp(Floor(kLastBlockRow * console.Random()), 1, kLastBlockRow);
        const float blockColumn = Clamp(Floor(kLastBlockColumn * console.Random()), 1, kLastBlockColumn);
        console.Locate(static_cast<int>(blockRow), static_cast<int>(blockColumn));
        console.PrintText(kBlock);
    } else {
        console.Tone(kStimulusPitch, kStimulusLength);
    }
    const float start = console.TimerSeconds();
    WaitKey(console);
    return ReactionSeconds(start, console.TimerSeconds());
}

void ShowTime(Console& console, float reactionSeconds) {
    console.ClearScreen();
    console.SetColor(PcColor::Magenta, PcColor::Black);
    console.Locate(10, 30);
    console.PrintUsing(Picture::SecondsField, reactionSeconds);
    PrintLine(console, kSeconds);
    console.Delay(kTimeDisplayPause);
}

// The falling sweep and the warning for a key pressed before its time.
void Warn(Console& console) {
    for (Hertz pitch = kSweepFrom; pitch >= kSweepTo; pitch -= kSweepStep) console.Tone(pitch, kSweepToneLength);
    console.Locate(10, 10);
    PrintLine(console, kWarning);
}

// Pending keys are left alone here: one still waiting ends the cancel screen at once.
void ShowCancelled(Console& console) {
    console.ClearScreen();
    for (float click = 1; click <= kCancelClicks; ++click) console.Tone(kCancelPitch, kCancelClick);
    for (int line = 0; line < 4; ++line) console.NewLine();
    PrintRows(console, kCancelled);
    console.PrintText(kCancelPrompt);
    WaitKey(console);
}

}  // namespace

void ReflexTest(Console& console, RunResults& results) {
    ShowInstructions(console);
    ShowStartScreen(console);

    ReflexTally tally;
    float prematureCount = 0;
    console.Locate(10, 30);
    PrintLine(console, kReady);
    console.Delay(kReadyPause);

    float trialNumber = 1;
    while (trialNumber <= kTrialsPerRun) {
        console.SetColor(PcColor::White, PcColor::Black);
        console.ClearScreen();

        // A key already waiting was pressed before the stimulus: warn and run the same trial again.
        if (!console.ReadKey().empty()) {
            Warn(console);
            prematureCount += 1;
            if (prematureCount > kPrematureTolerated) {
                ShowCancelled(console);
                return;
            }
            while (!console.ReadKey().empty()) {
            }
            console.Delay(kWarningPause);
            continue;
        }

        const float waitSeconds = 1 + Floor(2 * console.Random());
        console.Delay(Seconds(waitSeconds));
        const float stimulusDraw = 10 * console.Random();
        // Keys pressed during the pause are dropped and never count as premature.
        for (float read = 1; read <= kKeysDroppedBeforeStimulus; ++read) console.ReadKey();

        const bool visual = stimulusDraw < kVisualBelow;
        const float reactionSeconds = PresentAndMeasure(console, visual);
        if (visual) {
            tally.visualTimeSum += reactionSeconds;
            tally.visualCount += 1;
        } else {
            tally.auditoryTimeSum += reactionSeconds;
            tally.auditoryCount += 1;
        }

        ShowTime(console, reactionSeconds);
        trialNumber += 1;
    }

    ShowReflexSummary(console, results, tally);
}

}  // namespace zelvoria
