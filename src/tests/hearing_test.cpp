#include "tests/hearing_test.hpp"

#include "shell/print_line.hpp"
#include "shell/title_box.hpp"
#include "shell/wait_key.hpp"
#include "tests/hearing_rating.hpp"
#include "tests/hearing_test_texts.hpp"

namespace zelvoria {

namespace {

using namespace hearing_texts;

constexpr Hertz kFirstStep{100};
constexpr Hertz kStep{100};
constexpr Hertz kLastStep{24000};
constexpr ClockTicks kShortTone{2};
constexpr ClockTicks kLongTone{5};
constexpr Hertz kLastShortTone{14000};  // tones above it last longer
constexpr int kFrameInnerWidth = 78;

void ShowInstructions(Console& console) {
    console.ClearScreen();
    console.SetColor(PcColor::LightGreen, PcColor::Black);
    PrintLine(console, kTitle);
    PrintLine(console, kTitleUnderline);
    console.SetColor(PcColor::Brown, PcColor::Black);
    console.NewLine();
    PrintRows(console, kInstructions);
    console.PrintText(kContinuePrompt);
    WaitKey(console);
}

void PrintFrameRow(Console& console, int row, std::string_view inner) {
    console.Locate(row, 1);
    console.PrintText(kFrameCorner);
    for (int column = 0; column < kFrameInnerWidth; ++column) console.PrintText(inner);
    console.PrintText(kFrameCorner);
}

void ShowTestScreen(Console& console) {
    console.ClearScreen();
    console.SetColor(PcColor::Magenta, PcColor::Black);
    console.NewLine();
    console.NewLine();
    PrintTitleBox(console, {kBoxIndent, "", kBoxTitle, kBoxTrail, PcColor::Magenta, PcColor::Yellow});
    console.SetColor(PcColor::Brown, PcColor::Black);
    PrintFrameRow(console, 10, kFrameTop);
    PrintFrameRow(console, 16, kFrameBottom);
}

// Rising tones with a growing bar, one glyph and one key test per step. There is no pause: the
// tone queue sets the pace, so the bar and the key tests run two to three steps ahead of the
// tone being heard. Yields the step whose key test found a key, or the value after the last step.
Hertz SweepUntilKey(Console& console) {
    ClockTicks toneLength = kShortTone;
    console.Locate(12, 1);
    console.SetColor(PcColor::LightGreen, PcColor::Black);
    Hertz sweep = kFirstStep;
    while (sweep <= kLastStep) {
        console.PrintText(kBarGlyph);
        console.Tone(sweep, toneLength);
        if (sweep == kLastShortTone) toneLength = kLongTone;
        if (!console.ReadKey().empty()) return sweep;
        sweep = sweep + kStep;
    }
    return sweep;
}

void ShowResult(Console& console, RunResults& results, Hertz limit) {
    const float limitHz = limit.Value();
    console.SetColor(PcColor::Magenta, PcColor::Black);
    console.Locate(18, 8);
    console.PrintText(kCapacityLead);
    console.SetColor(PcColor::Yellow, PcColor::Black);
    const HearingRating rating = RateHearingLimit(limitHz);
    PrintLine(console, rating.shown);
    results.hearingRating = rating.stored;

    console.SetColor(PcColor::Magenta, PcColor::Black);
    console.Locate(20, 8);
    console.PrintText(kThresholdLead);
    console.SetColor(PcColor::Yellow, PcColor::Black);
    console.PrintNumber(limitHz);
    console.SetColor(PcColor::Magenta, PcColor::Black);
    PrintLine(console, kThresholdUnit);
    results.hearingLimitHz = limitHz;

    console.SetColor(PcColor::White, PcColor::Black);
    console.Locate(22, 13);
    PrintLine(console, kBackToMenu);
    WaitKey(console);
}

}  // namespace

void HearingTest(Console& console, RunResults& results) {
    ShowInstructions(console);
    ShowTestScreen(console);

    // The old values go as soon as the test screen is up; the test cannot be left before the
    // new ones are stored.
    console.Locate(9, 10);
    results.hearingLimitHz = 0;
    results.hearingRating = "";

    console.SetColor(PcColor::White, PcColor::Black);
    console.PrintText(kStartPrompt);
    WaitKey(console);
    console.Locate(9, 10);
    PrintLine(console, kSweepPrompt);

    // Keys still pending here are not dropped: the first key test finds them.
    ShowResult(console, results, SweepUntilKey(console));
}

}  // namespace zelvoria
