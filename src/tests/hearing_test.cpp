#include "tests/hearing_test.hpp"

#include "shell/print_line.hpp"
#include "shell/title_box.hpp"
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
float SweepUntilKey(Console& console) {
    float toneTicks = kShortToneTicks;
    console.Locate(12, 1);
    console.SetColor(PcColor::LightGreen, PcColor::Black);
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
    const float limitHz = SweepUntilKey(console);
    ShowResult(console, results, limitHz);
}

}  // namespace zelvoria
