/*
 * Draws the options box, waits for one key and runs the matching screen to its end before drawing
 * everything again. The same RunResults goes by reference to each option, so what one screen
 * stores there is still present when a later one reads it.
 */
#include "shell/main_menu.hpp"

#include "maker_notice.hpp"
#include "results/results_table.hpp"
#include "shell/print_line.hpp"
#include "shell/title_box.hpp"
#include "shell/wait_key.hpp"
#include "tests/hearing_test.hpp"
#include "tests/reflex_test.hpp"
#include "tests/vision_test.hpp"

namespace zelvoria {

namespace {

// Rows 12 to 20: an option line of the box, its name in its own colour.
void OptionRow(Console& console, const char* number, PcColor nameColour, const char* name, const char* end) {
    // The number and left edge take the colour already in force, so the caller must have yellow
    // set.
    console.PrintText(number);
    console.SetColor(nameColour, PcColor::Black);
    console.PrintText(name);
    // Back to yellow for the right edge; the empty row and the next option's number rely on it, as
    // neither sets a colour.
    console.SetColor(PcColor::Yellow, PcColor::Black);
    PrintLine(console, end);
}

void EmptyBoxRow(Console& console) {
    PrintLine(console, "                        ║                        ║");
}

void DrawMenu(Console& console) {
    // The colour comes before the clear, so the screen is black whatever the last option left.
    console.SetColor(PcColor::White, PcColor::Black);
    console.ClearScreen();
    console.NewLine();
    console.NewLine();

    PrintTitleBox(console, {"                             ", "", " * ZELVORIA *", " ", PcColor::LightGreen, PcColor::Magenta});

    console.SetColor(PcColor::Brown, PcColor::Black);
    PrintLine(console, std::string(28, ' ') + kMakerNotice);

    console.SetColor(PcColor::Yellow, PcColor::Black);
    console.NewLine();
    console.NewLine();
    // The last field leaves the box open under a rule, so the rows below continue it. Its inside
    // is 1 + 17 + 6 = 24 cells, and each option row must fill the same: 4 for the number, 18 for
    // the name and 2 before the edge.
    PrintTitleBox(console, {"                        ", " ", "       OPCIONES  ", "      ", PcColor::Yellow, PcColor::Magenta,
                      true});
    OptionRow(console, "                        ║  1)", PcColor::Cyan, " Test de Reflejos.", "  ║");
    EmptyBoxRow(console);
    OptionRow(console, "                        ║  2)", PcColor::Cyan, " Test de Audición.", "  ║");
    EmptyBoxRow(console);
    OptionRow(console, "                        ║  3)", PcColor::Cyan, " Test de Visión.  ", "  ║");
    EmptyBoxRow(console);
    OptionRow(console, "                        ║  4)", PcColor::Cyan, " Resultados 1 y 2.", "  ║");
    EmptyBoxRow(console);
    // This name is one cell shorter than the others, so its end has three spaces to keep the edge
    // in line.
    OptionRow(console, "                        ║  0)", PcColor::LightGreen, " Fin.            ", "   ║");
    PrintLine(console, "                        ╚════════════════════════╝");
}

}  // namespace

void MainMenu(Console& console, RunResults& results) {
    for (;;) {
        DrawMenu(console);
        // A key that matches no branch has no effect but a redraw of the menu.
        const KeyText key = WaitKey(console);
        if (key == "1") {
            ReflexTest(console, results);
        } else if (key == "2") {
            HearingTest(console, results);
        } else if (key == "3") {
            VisionTest(console, results);
        } else if (key == "4") {
            ResultsTable(console, results);
        } else if (key == "0") {
            console.ClearScreen();
            return;
        }
    }
}

}  // namespace zelvoria
