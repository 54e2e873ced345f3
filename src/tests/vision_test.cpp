#include "tests/vision_test.hpp"

#include "shell/print_line.hpp"
#include "shell/wait_key.hpp"
#include "tests/vision_test_texts.hpp"

namespace zelvoria {

namespace {

using namespace vision_texts;

void InstructionsScreen(Console& console) {
    // Entered from the menu in yellow on black: the screen clears to black.
    console.ClearScreen();
    console.NewLine();
    console.NewLine();

    console.SetColor(PcColor::LightMagenta, PcColor::Black);
    PrintLine(console, kTitle);
    PrintLine(console, kTitleUnderline);

    console.SetColor(PcColor::LightGrey, PcColor::Black);
    console.NewLine();
    PrintRows(console, kInstructions);
    console.NewLine();
    console.PrintText(kStartPrompt);
    WaitKey(console);
}

// Black on light grey.
void ChartScreen(Console& console) {
    console.SetColor(PcColor::Black, PcColor::LightGrey);
    console.ClearScreen();
    console.NewLine();
    PrintRows(console, kChart);

    console.Locate(24, 21);
    console.PrintText(kDonePrompt);
    WaitKey(console);
}

}  // namespace

void VisionTest(Console& console, RunResults&) {
    InstructionsScreen(console);
    ChartScreen(console);
    // Still black on light grey: the screen is left grey, and the menu sets its own colours.
    console.ClearScreen();
}

}  // namespace zelvoria
