/*
 * Describes the screens of the hearing test, the vision test and the results table as coloured
 * text runs on an ExpectedScreen. The later screens grow out of the earlier ones: the hearing
 * result is the sweep screen plus its verdict, the sweep is the common frame plus a bar, and the
 * finished table is the growing table plus the lines below it. A change to a shared stage
 * therefore shows in each screen built on it. Positions are fixed by hand, so a changed text may
 * also need its cursor place or the runs after it adjusted.
 */
#include "option_screens.hpp"

#include <algorithm>

namespace zelvoria::qa {

namespace {

// Counts whole glyphs, not bytes: a box or block character takes three bytes in UTF-8 but one cell
// on the screen. A count of 0 or less gives an empty text.
std::string Repeated(std::string_view glyph, int count) {
    std::string text;
    for (int index = 0; index < count; ++index) text += glyph;
    return text;
}

// Title box, frame and the prompt on row 9 of the hearing test screen.
ExpectedScreen HearingFrame(std::string_view prompt) {
    ExpectedScreen screen;
    screen.Row(3).Text("                           ╔════════════════════╗", PcColor::Magenta);
    // The three runs share one writer, so each goes on where the last ended: 28 + 18 + 3 = 49
    // columns, the same width as the lines of the box above and below.
    screen.Row(4)
        .Text("                           ║", PcColor::Magenta)
        .Text("  TEST DE AUDICION", PcColor::Yellow)
        .Text("  ║", PcColor::Magenta);
    screen.Row(5).Text("                           ╚════════════════════╝", PcColor::Magenta);
    screen.Row(9, 10).Text(prompt, PcColor::White);
    // One corner block, 78 half blocks and another corner fill the 80 columns exactly; one glyph
    // more would throw.
    screen.Row(10).Text("█" + Repeated("▄", 78) + "█", PcColor::Brown);
    screen.Row(16).Text("█" + Repeated("▀", 78) + "█", PcColor::Brown);
    return screen;
}

// The sweep's bar goes on from row 12, 80 glyphs a row.
void WriteSweepBar(ExpectedScreen& screen, int glyphs) {
    // Each pass writes one row and takes 80 off the count. 123 glyphs give a full row 12 and 43 on
    // row 13; the full 240 end on row 14, above the frame's lower edge on row 16. With 0 the loop
    // writes nothing.
    for (int row = 12; glyphs > 0; ++row, glyphs -= 80) {
        screen.Row(row).Text(Repeated("▐", std::min(glyphs, 80)), PcColor::LightGreen);
    }
}

}  // namespace

std::string FreeNumber(int value) { return " " + std::to_string(value) + " "; }

ExpectedScreen RefusalScreen() {
    ExpectedScreen screen;
    screen.Row(10).Text("No hay ningún test realizado para poder ver resultados.", PcColor::Yellow);
    screen.CursorAt(11, 1);
    return screen;
}

ExpectedScreen VisionInstructionsScreen() {
    ExpectedScreen screen;
    screen.Row(3).Text("                             TEST DE VISION", PcColor::LightMagenta);
    screen.Row(4).Text("                             ==============", PcColor::LightMagenta);
    static constexpr TextRow kRows[] = {
        {6, "               Para probar su visión, colóquese  a una distancia"},
        {7, "            de unos 6 metros de la pantalla. Tápese un ojo con la"},
        {8, "            mano y, sin torcer  la vista, intente  leer en que "},
        {9, "            dirección apuntan los caracteres."},
        {10, "               A 6 metros de distancia, una  persona con visión"},
        {11, "            normal, es capaz de  leer con  facilidad  la línea"},
        {12, "            marcada 20/20."},
        {13, "               Repita el test con el otro ojo y después con los"},
        {14, "            dos juntos para poder evaluar su visión"},
        {15, "               Su capacidad para leer correctamente las líneas"},
        {16, "            que están por debajo de la indicada le permitirán"},
        {17, "            apreciar su agudeza visual."},
        {18, "               Regule el contraste y el brillo de su monitor si"},
        {19, "            si es necesario."},
        {21, "               Pulse una tecla para comenzar el test..."},
    };
    screen.Rows(kRows, PcColor::LightGrey);
    // The prompt has 15 blanks and 40 characters, so the cursor waits in column 56.
    screen.CursorAt(21, 56);
    return screen;
}

ExpectedScreen VisionChartScreen() {
    // Naming black as the cleared foreground marks even the untouched cells as written, so their
    // foreground is part of the expectation too.
    ExpectedScreen screen(PcColor::LightGrey, PcColor::Black);
    static constexpr TextRow kRows[] = {
        {2, "            \u00A0▐█████████     ▐████████▌     █████████▌     ██▌▐██ ██▌"},
        {3, "             ▐██▄▄▄▄▄▄▄     ▐██ ██ ██▌     ▄▄▄▄▄▄▄██▌     ██▌▐██ ██▌"},
        {4, " 20/50       ▐██▀▀▀▀▀▀▀     ▐██ ██ ██▌     ▀▀▀▀▀▀▀██▌     ██▌▐██ ██▌"},
        {5, "             ▐█████████     ▐██ ██ ██▌     █████████▌     █████████▌"},
        {8, "                █▀▀▀▀      ▀▀▀▀█      █ █ █      █▀█▀█      █▀▀▀▀"},
        {9, " 20/40          █▀▀▀▀      ▀▀▀▀█      █ █ █      █ █ █      █▀▀▀▀"},
        {10, "             \u00A0  ▀▀▀▀▀      ▀▀▀▀▀      ▀▀▀▀▀      ▀ ▀ ▀      ▀▀▀▀▀"},
        {12, "                   █▀▀▀    █▀▀█    █  █    █▀▀█    ▀▀▀█    █  █"},
        {13, " 20/30             █▄▄▄    █  █    █▄▄█    █  █    ▄▄▄█    █▄▄█"},
        {15, "                      ▄▄▄    ▄▄▄    ▄ ▄    ▄▄▄    ▄▄▄    ▄ ▄"},
        {16, " 20/20                █ █    █▄▄    █▄█    █ █    ▄▄█    █▄█"},
        {18, " 20/15                ▐▄▌  ▐▀▌  ▐▀▌  ▐▄▌  ▐▀▌  ▐▄▌  ▐▀▌  ▐▄▌"},
        {20, " 20/10                  U  ∩  ∩  U  U  ∩  U  ∩  ∩  U  ∩  U  "},
        {22, " 20/5                     n u n u n n u n u u n n u u n n   "},
    };
    screen.Rows(kRows, PcColor::Black, PcColor::LightGrey);
    // The 20 blanks are a run of their own, which puts the text in columns 21 to 62 and the cursor
    // in column 63.
    screen.Row(24)
        .Spaces(20, PcColor::Black, PcColor::LightGrey)
        .Text("* Pulse una tecla cuando haya finalizado *", PcColor::Black, PcColor::LightGrey);
    screen.CursorAt(24, 63);
    return screen;
}

ExpectedScreen HearingInstructionsScreen() {
    ExpectedScreen screen;
    screen.Row(1).Text("                           TEST DE AUDICION", PcColor::LightGreen);
    screen.Row(2).Text("                           ================", PcColor::LightGreen);
    static constexpr TextRow kRows[] = {
        {4, "              Este test funciona de la siguiente forma:"},
        {6, "           Cuando pulse una tecla, comenzará a sonar un tono en"},
        {7, "        el altavoz de su ordenador. Este tono irá aumentando de"},
        {8, "        frecuencia progresivamente. Cuando deje usted de percibir"},
        {9, "        el sonido del altavoz, vuelva a pulsar una tecla."},
        {10, "           La frecuencia a la cual haya dejado de escuchar el"},
        {11, "        sonido del altavoz constituye el límite superior de su"},
        {12, "        umbral de audición."},
        {14, "           Aunque el límite superior de audición del ser humano"},
        {15, "        esta situado alrededor de los 20.000 ciclos, mucha gente"},
        {16, "        deja de percibir el sonido a partir de los 15.000 ciclos."},
        {17, "           Los circuitos del PC pueden llegar a reproducir fre-"},
        {18, "        cuencias de hasta 32.000 ciclos por segundo. Sin embargo,"},
        {19, "        es posible que el altavoz no reproduzca de forma correcta"},
        {20, "        las frecuencias mas altas. Esto lo notará por un menor"},
        {21, "        volúmen en las frecuencias mas elevadas."},
        {22, "           Este test genera una frecuencia de hasta 24.000 ciclos"},
        {23, "        por segundo."},
        {24, "           Pulse una tecla para continuar..."},
    };
    screen.Rows(kRows, PcColor::Brown);
    // 11 blanks and 33 characters of prompt put the cursor in column 45.
    screen.CursorAt(24, 45);
    return screen;
}

ExpectedScreen HearingStartScreen() {
    // The leading blank belongs to the prompt: the frame starts it in column 10, so the words
    // begin in column 11.
    return HearingFrame(" Pulse una tecla para comenzar el test...");
}

ExpectedScreen HearingSweepScreen(int glyphs) {
    // This prompt has 60 characters against 41 for the start prompt and begins in the same column,
    // so nothing of the first one would remain beside it.
    ExpectedScreen screen =
        HearingFrame("* Pulse cualquier tecla cuando deje de percibir el sonido. *");
    WriteSweepBar(screen, glyphs);
    return screen;
}

ExpectedScreen HearingResultScreen(int limitHz) {
    // With no key the limit is 24100 Hz, one step past the 240th and last glyph.
    ExpectedScreen screen = HearingSweepScreen(std::min(limitHz / 100, 240));
    // Starting in column 8 with five blanks puts the words in column 13, level with the prompt on
    // row 22. Those blanks count as written in magenta, while columns 1 to 7 stay as cleared, so
    // moving the start to column 13 would change the expectation.
    screen.Row(18, 8)
        .Text("     Su capacidad auditiva en sonidos agudos es ", PcColor::Magenta)
        .Text(RatingOf(limitHz).shown, PcColor::Yellow);
    screen.Row(20, 8)
        .Text("     Su umbral de audición es de", PcColor::Magenta)
        .Text(FreeNumber(limitHz), PcColor::Yellow)
        .Text(" ciclos por segundo.", PcColor::Magenta);
    screen.Row(22, 13)
        .Text("* Pulse una tecla para volver al menu de opciones. *", PcColor::White);
    return screen;
}

// Sorts a limit in Hz into five bands. The tests run upwards and each relies on the ones before it
// having failed, so their order matters. The bounds are not alike: 10000 still belongs to the
// lowest band, 13999 is "BAJA." but 14000 already "MEDIA.", while 16000 and 18000 belong to the
// band below them. Both words are views of string literals, so they stay valid after the call.
HearingRating RatingOf(int limitHz) {
    if (limitHz <= 10000) return {"MUY BAJA.", "MUY BAJO"};
    if (limitHz < 14000) return {"BAJA.", "BAJO"};
    if (limitHz <= 16000) return {"MEDIA.", "MEDIO"};
    if (limitHz <= 18000) return {"ALTA.", "ALTO"};
    return {"MUY ALTA.", "MUY ALTO"};
}

ExpectedScreen ResultsBarGrowingScreen(int glyphs) {
    ExpectedScreen screen;
    screen.Row(1).Text("╔═══════════════════════╗", PcColor::Magenta);
    screen.Row(2)
        .Text("║", PcColor::Magenta)
        .Text("  TABLA DE RESULTADOS", PcColor::Yellow)
        .Text("  ║", PcColor::Magenta);
    screen.Row(3).Text("╚═══════════════════════╝", PcColor::Magenta);
    screen.Row(5).Text("Se muestran los resultados de los dos últimos tests realizados.",
                       PcColor::LightGrey);
    screen.Row(7).Text("                             [ TEST DE AUDICION ]", PcColor::LightCyan);
    screen.Row(9).Text(
        "0     3000      6000      9000     12000     15000     18000     21000     24000", PcColor::Red);
    // The marks stand in columns 10, 20 and so on up to 80, one for each 3000 Hz, so one column of
    // the bar below is worth 300 Hz.
    screen.Row(10).Text(
        "├────────┼─────────┼─────────┼─────────┼─────────┼─────────┼─────────┼─────────┤", PcColor::Red);
    // The bar starts in column 1 and must stay within 80 glyphs; an 81st would throw.
    screen.Row(11).Text(Repeated("▒", glyphs), PcColor::Yellow);
    return screen;
}

ExpectedScreen ResultsTableScreen(const ResultsShown& results) {
    // Whole steps of 300 Hz only: 15000 gives 50 glyphs and 10100 gives 33. The highest limit,
    // 24100, still gives 80; from 24300 on the bar would no longer fit its row.
    const int glyphs = results.limitHz / 300;
    ExpectedScreen screen = ResultsBarGrowingScreen(glyphs);
    // A full bar ends row 11 by itself: everything below comes one row lower.
    const int below = glyphs == ExpectedScreen::kColumns ? 1 : 0;
    // Each row from here on adds the shift. With a limit of 24000 this line stands on row 14 and
    // the prompt on row 24; with 15000 they stand on rows 13 and 23.
    screen.Row(13 + below)
        .Text("Su límite superior de audición es de ", PcColor::Magenta)
        .Text(FreeNumber(results.limitHz), PcColor::Yellow)
        .Text(" ciclos.", PcColor::Magenta);
    // The blanks after the colon pad the label to 38 columns, so the rating starts in column 39,
    // right under the first digit of the limit above, which has a blank before it.
    screen.Row(14 + below)
        .Text("Dicho límite se evalúa como:          ", PcColor::Magenta)
        .Text(results.rating, PcColor::Yellow);
    screen.Row(16 + below)
        .Text("              El gráfico le indica hasta donde llegó en el test.", PcColor::LightGrey);
    screen.Row(18 + below).Text("                             [ TEST DE REFLEJOS ]", PcColor::LightCyan);
    screen.Row(20 + below)
        .Text("Promedio de respuesta a estimulos visuales : ", PcColor::Magenta)
        .Text(results.visualAverage, PcColor::LightGreen)
        .Text(" segundos.", PcColor::Magenta);
    // This label has no blank before its colon, unlike the one above, which makes both 45 columns
    // wide and lines the averages up in column 46.
    screen.Row(21 + below)
        .Text("Promedio de respuesta a estimulos auditivos: ", PcColor::Magenta)
        .Text(results.auditoryAverage, PcColor::LightGreen)
        .Text(" segundos.", PcColor::Magenta);
    screen.Row(23 + below).Text("Pulse una tecla para volver al menú de opciones...", PcColor::White);
    // The prompt is 50 characters long, so the cursor stands in column 51, on the same shifted
    // row.
    screen.CursorAt(23 + below, 51);
    return screen;
}

}  // namespace zelvoria::qa
