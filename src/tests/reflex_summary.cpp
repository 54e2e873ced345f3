#include "tests/reflex_summary.hpp"

#include "shell/print_line.hpp"
#include "shell/title_box.hpp"
#include "shell/wait_key.hpp"
#include "tests/reflex_test_texts.hpp"

namespace zelvoria {

namespace {

using namespace reflex_texts;

constexpr float kKeysDropped = 10;
constexpr float kClosingClicks = 5;
constexpr Hertz kClosingPitch{700};
constexpr ClockTicks kClosingClick{0.1f};
constexpr Seconds kClosingPause{0.1f};

void PrintAverage(Console& console, std::string_view label, float average) {
    console.SetColor(PcColor::Magenta, PcColor::Black);
    console.PrintText(label);
    console.SetColor(PcColor::Yellow, PcColor::Black);
    console.PrintUsing(Picture::SecondsField, average);
    PrintLine(console, kSeconds);
}

}  // namespace

void ShowReflexSummary(Console& console, RunResults& results, const ReflexTally& tally) {
    // Keys typed during the last time display are dropped; keys typed during the closing signal
    // are not, and such a key ends the summary at once.
    console.ClearScreen();
    for (float read = 1; read <= kKeysDropped; ++read) console.ReadKey();
    for (float click = 1; click <= kClosingClicks; ++click) {
        console.Tone(kClosingPitch, kClosingClick);
        console.Delay(kClosingPause);
    }

    // The colours are still those of the last time display.
    console.NewLine();
    console.NewLine();
    console.NewLine();
    PrintTitleBox(console, {kBoxIndent, "", kBoxTitle, kBoxTrail, PcColor::Magenta, PcColor::Yellow});

    results.auditoryAverage = MeanSeconds(tally.auditoryTimeSum, tally.auditoryCount);
    results.visualAverage = MeanSeconds(tally.visualTimeSum, tally.visualCount);

    console.Locate(10, 1);
    PrintAverage(console, kAuditoryAverage, results.auditoryAverage);
    console.NewLine();
    PrintAverage(console, kVisualAverage, results.visualAverage);
    console.NewLine();
    console.NewLine();

    console.SetColor(PcColor::White, PcColor::Black);
    console.PrintText(kBackToMenu);
    WaitKey(console);
}

}  // namespace zelvoria
