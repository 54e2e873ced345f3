#include "results/results_table.hpp"

#include "console/random.hpp"
#include "shell/print_line.hpp"
#include "shell/title_box.hpp"
#include "shell/wait_key.hpp"

namespace zelvoria {

namespace {

constexpr float kHzPerBarGlyph = 300;

// Both 80 characters: each fills its row, and the cursor moves on to the next row by itself.
constexpr const char* kScaleLine =
    "0     3000      6000      9000     12000     15000     18000     21000     24000";
constexpr const char* kRulerLine =
    "├────────┼─────────┼─────────┼─────────┼─────────┼─────────┼─────────┼─────────┤";

// Nothing to show yet: a beep and a message for two seconds, no key awaited, so a key typed
// meanwhile stays for the menu.
void Refuse(Console& c) {
    c.Beep();
    c.Locate(10, 1);
    PrintLine(c, "No hay ningún test realizado para poder ver resultados.");
    c.Delay(2);
}

void AverageLine(Console& c, const char* label, float seconds) {
    c.SetColor(PcColor::Magenta, PcColor::Black);
    c.PrintText(label);
    c.SetColor(PcColor::LightGreen, PcColor::Black);
    c.PrintUsing(Picture::Seconds, seconds);
    c.SetColor(PcColor::Magenta, PcColor::Black);
    PrintLine(c, " segundos.");
}

void Table(Console& c, const RunResults& results) {
    PrintTitleBox(c, {"", "", "  TABLA DE RESULTADOS", "  ", PcColor::Magenta, PcColor::Yellow});
    c.NewLine();

    c.SetColor(PcColor::LightGrey, PcColor::Black);
    PrintLine(c, "Se muestran los resultados de los dos últimos tests realizados.");
    c.NewLine();

    c.SetColor(PcColor::LightCyan, PcColor::Black);
    PrintLine(c, "                             [ TEST DE AUDICION ]");
    c.NewLine();

    c.SetColor(PcColor::Red, PcColor::Black);
    c.PrintText(kScaleLine);
    c.PrintText(kRulerLine);

    // One glyph per 300 Hz, one clock tick apart. A full bar of 80 ends its row by itself, so
    // everything below comes one row lower.
    c.SetColor(PcColor::Yellow, PcColor::Black);
    const float barCount = Floor(results.hearingLimitHz / kHzPerBarGlyph);
    for (float glyph = 1; glyph <= barCount; ++glyph) {
        c.PrintText("▒");
        c.Delay(0.05f);
    }
    c.NewLine();
    c.NewLine();

    c.SetColor(PcColor::Magenta, PcColor::Black);
    c.PrintText("Su límite superior de audición es de ");
    c.SetColor(PcColor::Yellow, PcColor::Black);
    c.PrintNumber(results.hearingLimitHz);
    c.SetColor(PcColor::Magenta, PcColor::Black);
    PrintLine(c, " ciclos.");
    c.PrintText("Dicho límite se evalúa como:          ");
    c.SetColor(PcColor::Yellow, PcColor::Black);
    c.PrintText(results.hearingRating);
    c.NewLine();
    c.NewLine();

    c.SetColor(PcColor::LightGrey, PcColor::Black);
    PrintLine(c, "              El gráfico le indica hasta donde llegó en el test.");
    c.NewLine();

    c.SetColor(PcColor::LightCyan, PcColor::Black);
    PrintLine(c, "                             [ TEST DE REFLEJOS ]");
    c.NewLine();

    AverageLine(c, "Promedio de respuesta a estimulos visuales : ", results.visualAverage);
    AverageLine(c, "Promedio de respuesta a estimulos auditivos: ", results.auditoryAverage);

    c.SetColor(PcColor::White, PcColor::Black);
    c.NewLine();
    c.PrintText("Pulse una tecla para volver al menú de opciones...");
    WaitKey(c);
}

}  // namespace

void ResultsTable(Console& c, RunResults& results) {
    // Entered from the menu in yellow on black: the screen clears to black.
    c.ClearScreen();
    // Only the hearing limit and the auditory average decide, compared exactly with zero.
    if (results.hearingLimitHz == 0 && results.auditoryAverage == 0) {
        Refuse(c);
        return;
    }
    Table(c, results);
}

}  // namespace zelvoria
