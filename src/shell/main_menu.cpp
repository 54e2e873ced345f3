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
void OptionRow(Console& c, const char* number, PcColor nameColour, const char* name, const char* end) {
    c.PrintText(number);
    c.SetColor(nameColour, PcColor::Black);
    c.PrintText(name);
    c.SetColor(PcColor::Yellow, PcColor::Black);
    PrintLine(c, end);
}

void EmptyBoxRow(Console& c) {
    PrintLine(c, "                        ║                        ║");
}

void DrawMenu(Console& c) {
    // The colour comes before the clear, so the screen is black whatever the last option left.
    c.SetColor(PcColor::White, PcColor::Black);
    c.ClearScreen();
    c.NewLine();
    c.NewLine();

    PrintTitleBox(c, {"                             ", "", " * ZELVORIA *", " ", PcColor::LightGreen, PcColor::Magenta});

    c.SetColor(PcColor::Brown, PcColor::Black);
    PrintLine(c, std::string(28, ' ') + kMakerNotice);

    c.SetColor(PcColor::Yellow, PcColor::Black);
    c.NewLine();
    c.NewLine();
    PrintTitleBox(c, {"                        ", " ", "       OPCIONES  ", "      ", PcColor::Yellow, PcColor::Magenta,
                      true});
    OptionRow(c, "                        ║  1)", PcColor::Cyan, " Test de Reflejos.", "  ║");
    EmptyBoxRow(c);
    OptionRow(c, "                        ║  2)", PcColor::Cyan, " Test de Audición.", "  ║");
    EmptyBoxRow(c);
    OptionRow(c, "                        ║  3)", PcColor::Cyan, " Test de Visión.  ", "  ║");
    EmptyBoxRow(c);
    OptionRow(c, "                        ║  4)", PcColor::Cyan, " Resultados 1 y 2.", "  ║");
    EmptyBoxRow(c);
    OptionRow(c, "                        ║  0)", PcColor::LightGreen, " Fin.            ", "   ║");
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
