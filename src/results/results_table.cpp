#include "results/results_table.hpp"

#include "console/random.hpp"
#include "shell/print_line.hpp"
#include "shell/title_box.hpp"
#include "shell/wait_key.hpp"

namespace zelvoria {

namespace {

constexpr float kHzPerBarGlyph = 300;
constexpr Seconds kRefusalPause{2};
constexpr Seconds kBarGlyphPause{0.05f};  // rounds to one tick

// Both 80 characters: each fills its row, and the cursor moves on to the next row by itself.
constexpr const char* kScaleLine =
    "0     3000      6000      9000     12000     15000     18000     21000     24000";
constexpr const char* kRulerLine =
    "├────────┼─────────┼─────────┼─────────┼─────────┼─────────┼─────────┼─────────┤";

// Nothing to show yet: a beep and a message for two seconds, no key awaited, so a key typed
// meanwhile stays for the menu.
void Refuse(Console& console) {
    console.Beep();
    console.Locate(10, 1);
    PrintLine(console, "No hay ningún test realizado para poder ver resultados.");
    console.Delay(kRefusalPause);
}

void AverageLine(Console& console, const char* label, float seconds) {
    console.SetColor(PcColor::Magenta, PcColor::Black);
    console.PrintText(label);
    console.SetColor(PcColor::LightGreen, PcColor::Black);
    console.PrintUsing(Picture::SecondsField, seconds);
    console.SetColor(PcColor::Magenta, PcColor::Black);
    PrintLine(console, " segundos.");
}

void Table(Console& console, const RunResults& results) {
    PrintTitleBox(console, {"", "", "  TABLA DE RESULTADOS", "  ", PcColor::Magenta, PcColor::Yellow});
    console.NewLine();

    console.SetColor(PcColor::LightGrey, PcColor::Black);
    PrintLine(console, "Se muestran los resultados de los dos últimos tests realizados.");
    console.NewLine();

    console.SetColor(PcColor::LightCyan, PcColor::Black);
    PrintLine(console, "                             [ TEST DE AUDICION ]");
    console.NewLine();

    console.SetColor(PcColor::Red, PcColor::Black);
    console.PrintText(kScaleLine);
    console.PrintText(kRulerLine);

    // One glyph per 300 Hz, one clock tick apart. A full bar of 80 ends its row by itself, so
    // everything below comes one row lower.
    console.SetColor(PcColor::Yellow, PcColor::Black);
    const float barCount = Floor(results.hearingLimitHz / kHzPerBarGlyph);
    for (float glyph = 1; glyph <= barCount; ++glyph) {
        console.PrintText("▒");
        console.Delay(kBarGlyphPause);
    }
    console.NewLine();
    console.NewLine();

    console.SetColor(PcColor::Magenta, PcColor::Black);
    console.PrintText("Su límite superior de audición es de ");
    console.SetColor(PcColor::Yellow, PcColor::Black);
    console.PrintNumber(results.hearingLimitHz);
    console.SetColor(PcColor::Magenta, PcColor::Black);
    PrintLine(console, " ciclos.");
    console.PrintText("Dicho límite se evalúa como:          ");
    console.SetColor(PcColor::Yellow, PcColor::Black);
    console.PrintText(results.hearingRating);
    console.NewLine();
    console.NewLine();

    console.SetColor(PcColor::LightGrey, PcColor::Black);
    PrintLine(console, "              El gráfico le indica hasta donde llegó en el test.");
    console.NewLine();

    console.SetColor(PcColor::LightCyan, PcColor::Black);
    PrintLine(console, "                             [ TEST DE REFLEJOS ]");
    console.NewLine();

    AverageLine(console, "Promedio de respuesta a estimulos visuales : ", results.visualAverage);
    AverageLine(console, "Promedio de respuesta a estimulos auditivos: ", results.auditoryAverage);

    console.SetColor(PcColor::White, PcColor::Black);
    console.NewLine();
    console.PrintText("Pulse una tecla para volver al menú de opciones...");
    WaitKey(console);
}

}  // namespace

void ResultsTable(Console& console, RunResults& results) {
    // Entered from the menu in yellow on black: the screen clears to black.
    console.ClearScreen();
    // Only the hearing limit and the auditory average decide, compared exactly with zero.
    if (results.hearingLimitHz == 0 && results.auditoryAverage == 0) {
        Refuse(console);
        return;
    }
    Table(console, results);
}

}  // namespace zelvoria
