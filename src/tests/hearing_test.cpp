#include "tests/hearing_test.hpp"

#include "shell/print_line.hpp"
#include "shell/wait_key.hpp"
#include "tests/hearing_rating.hpp"
#include "tests/hearing_test_texts.hpp"

namespace zelvoria {

namespace {

using namespace hearing_texts;

constexpr float kFirstStepHz = 100;
constexpr float kStepHz = 100;
constexpr float kLastStepHz = 24000;
constexpr float kShortToneTicks = 2;
constexpr float kLongToneTicks = 5;
constexpr float kLastShortToneHz = 14000;  // tones above it last longer
constexpr int kFrameInnerWidth = 78;

void ShowInstructions(Console& console) {
    console.ClearScreen();
    console.SetColor(10, 0);
    PrintLine(console, kTitle);
    PrintLine(console, kTitleUnderline);
    console.SetColor(6, 0);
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
    console.SetColor(5, 0);
    console.NewLine();
    console.NewLine();
    PrintLine(console, kBoxTop);
    console.PrintText(kBoxLeft);
    console.SetColor(14, 0);
    console.PrintText(kBoxTitle);
    console.SetColor(5, 0);
    PrintLine(console, kBoxRight);
    PrintLine(console, kBoxBottom);
    console.SetColor(6, 0);
    PrintFrameRow(console, 10, kFrameTop);
    PrintFrameRow(console, 16, kFrameBottom);
}

// Rising tones with a growing bar, one glyph and one key test per step. There is no pause: the
// tone queue sets the pace, so the bar and the key tests run two to three steps ahead of the
// tone being heard. Yields the step whose key test found a key, or the value after the last step.
float SweepUntilKey(Console& console) {
    float toneTicks = kShortToneTicks;
    console.Locate(12, 1);
    console.SetColor(10, 0);
    float sweepHz = kFirstStepHz;
    while (sweepHz <= kLastStepHz) {
        console.PrintText(kBarGlyph);
        console.Tone(sweepHz, toneTicks);
        if (sweepHz == kLastShortToneHz) toneTicks = kLongToneTicks;
        if (!console.ReadKey().empty()) return sweepHz;
        sweepHz = sweepHz + kStepHz;
    }
    return sweepHz;
}

void ShowResult(Console& console, RunResults& results, float limitHz) {
    console.SetColor(5, 0);
    console.Locate(18, 8);
    console.PrintText(kCapacityLead);
    console.SetColor(14, 0);
    const HearingRating rating = RateHearingLimit(limitHz);
    PrintLine(console, rating.shown);
    results.hearingRating = rating.stored;

    console.SetColor(5, 0);
    console.Locate(20, 8);
    console.PrintText(kThresholdLead);
    console.SetColor(14, 0);
    console.PrintNumber(limitHz);
    console.SetColor(5, 0);
    PrintLine(console, kThresholdUnit);
    results.hearingLimitHz = limitHz;

    console.SetColor(15, 0);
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

    console.SetColor(15, 0);
    console.PrintText(kStartPrompt);
    WaitKey(console);
    console.Locate(9, 10);
    PrintLine(console, kSweepPrompt);

    // Keys still pending here are not dropped: the first key test finds them.
    const float limitHz = SweepUntilKey(console);
    ShowResult(console, results, limitHz);
}

}  // namespace zelvoria
