#include "shell/main_menu.hpp"

#include "maker_notice.hpp"
#include "results/results_table.hpp"
#include "shell/print_line.hpp"
#include "shell/wait_key.hpp"
#include "tests/hearing_test.hpp"
#include "tests/reflex_test.hpp"
#include "tests/vision_test.hpp"

namespace zelvoria {

namespace {

// Rows 12 to 20: an option line of the box, its name in its own colour.
void OptionRow(Console& c, const char* number, int nameColour, const char* name, const char* end) {
    c.PrintText(number);
    c.SetColor(nameColour, 0);
    c.PrintText(name);
    c.SetColor(14, 0);
    PrintLine(c, end);
}

void EmptyBoxRow(Console& c) {
    PrintLine(c, "                        ║                        ║");
}

void DrawMenu(Console& c) {
    // The colour comes before the clear, so the screen is black whatever the last option left.
    c.SetColor(15, 0);
    c.ClearScreen();
    c.NewLine();
    c.NewLine();

    c.SetColor(10, 0);
    PrintLine(c, "                             ╔══════════════╗");
    c.PrintText("                             ║");
    c.SetColor(5, 0);
    c.PrintText(" * ZELVORIA *");
    c.SetColor(10, 0);
    PrintLine(c, " ║");
    PrintLine(c, "                             ╚══════════════╝");

    c.SetColor(6, 0);
    PrintLine(c, std::string(28, ' ') + kMakerNotice);

    c.SetColor(14, 0);
    c.NewLine();
    c.NewLine();
    PrintLine(c, "                        ╔════════════════════════╗");
    c.PrintText("                        ║ ");
    c.SetColor(5, 0);
    c.PrintText("       OPCIONES  ");
    c.SetColor(14, 0);
    PrintLine(c, "      ║");
    PrintLine(c, "                        ╟────────────────────────╢");
    OptionRow(c, "                        ║  1)", 3, " Test de Reflejos.", "  ║");
    EmptyBoxRow(c);
    OptionRow(c, "                        ║  2)", 3, " Test de Audición.", "  ║");
    EmptyBoxRow(c);
    OptionRow(c, "                        ║  3)", 3, " Test de Visión.  ", "  ║");
    EmptyBoxRow(c);
    OptionRow(c, "                        ║  4)", 3, " Resultados 1 y 2.", "  ║");
    EmptyBoxRow(c);
    OptionRow(c, "                        ║  0)", 10, " Fin.            ", "   ║");
    PrintLine(c, "                        ╚════════════════════════╝");
}

}  // namespace

void MainMenu(Console& c, RunResults& results) {
    for (;;) {
        DrawMenu(c);
        const KeyText key = WaitKey(c);
        if (key == "1") {
            ReflexTest(c, results);
        } else if (key == "2") {
            HearingTest(c, results);
        } else if (key == "3") {
            VisionTest(c, results);
        } else if (key == "4") {
            ResultsTable(c, results);
        } else if (key == "0") {
            c.ClearScreen();
            return;
        }
    }
}

}  // namespace zelvoria
