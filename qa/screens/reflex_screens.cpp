/*
 * Describes the screens of the reflex test, from the instructions through the single trials to the
 * averages. Each function starts from a freshly cleared ExpectedScreen and writes its runs on it,
 * so no screen depends on another. Blanks laid with Spaces are not mere padding: they mark their
 * cells as written in a colour, which makes that colour part of the expectation. Only the
 * instructions and the summary fix the cursor; the others leave its place open.
 */
#include "reflex_screens.hpp"

namespace zelvoria::qa {

ExpectedScreen ReflexInstructionsScreen() {
    ExpectedScreen screen;
    screen.Row(3).Text("                           TEST DE REFLEJOS", PcColor::Yellow);
    screen.Row(4).Text("                           ================", PcColor::Yellow);
    static constexpr TextRow kRows[] = {
        {6, "         El propósito de este test es evaluar el tiempo medio de"},
        {7, "      respuesta a estímulos de tipo visual y auditivo."},
        {9, "                 El test se compone de dos partes:"},
        {11, "         En la primera, aparecerá de modo aleatorio en la pantalla"},
        {12, "      un caracter gráfico. Cuando lo vea aparecer, debera pulsar "},
        {13, "      con la mayor rapidez posible cualquier tecla. Una vez haya"},
        {14, "      pulsado la tecla, el carater desaparecerá, repitiéndose el"},
        {15, "      proceso un determinado número de veces."},
        {16, "         La segunda parte es similar a la primera, pero se susti-"},
        {17, "      tuye el caracter por un sonido generado por el altavoz. Es"},
        {18, "      decir, cuando escuche el sonido, deberá pulsar la tecla con"},
        {19, "      la mayor rapidez."},
        {20, "         Con el fin de simular las condiciones reales, los dos"},
        {21, "      tipos de estímulo (visual y auditivo) surgirán indistinta-"},
        {22, "      mente sin ningún orden. Deberá estar, pues, atento a los dos."},
        {24, "                  Pulse para continuar..."},
    };
    screen.Rows(kRows, PcColor::Magenta);
    // 18 blanks and 23 characters of prompt end in column 41.
    screen.CursorAt(24, 42);  // after the prompt
    return screen;
}

ExpectedScreen ReflexStartScreen() {
    ExpectedScreen screen;
    screen.Row(5).Text("         Pulse cualquier tecla para comenzar el test...", PcColor::White);
    return screen;
}

ExpectedScreen ReadyScreen() {
    ExpectedScreen screen;
    // The 29 white blanks put the question in columns 30 to 42.
    screen.Row(10).Spaces(29, PcColor::White).Text("¿ PREPARADO ?", PcColor::White);
    return screen;
}

ExpectedScreen StimulusBlockScreen(int row, int column) {
    ExpectedScreen screen;
    // The blanks run up to the cell before the block, and column 1 needs none. The block is seven
    // wide, so `column` must lie between 1 and 74: from 74 it ends exactly in column 80, and from
    // 75 it would throw.
    screen.Row(row).Spaces(column - 1, PcColor::White).Text("███████", PcColor::White);
    return screen;
}

ExpectedScreen TrialTimeScreen(std::string_view seconds) {
    ExpectedScreen screen;
    // The blanks before the time are cleared in the trial's white; only the time is magenta.
    screen.Row(10).Spaces(29, PcColor::White).Text(seconds, PcColor::Magenta).Text(" segundos", PcColor::Magenta);
    return screen;
}

ExpectedScreen WarningScreen() {
    ExpectedScreen screen;
    screen.Row(10)
        .Spaces(9, PcColor::White)
        .Text(" No haga trampa...  Ha pulsado la tecla antes de tiempo.", PcColor::White);
    return screen;
}

ExpectedScreen CancelScreen() {
    ExpectedScreen screen;
    // The indents are part of the runs, so these blanks too are expected in white.
    screen.Row(5).Text("   Ha pulsado demasiadas veces la tecla antes de tiempo.", PcColor::White);
    screen.Row(6).Text("Los resultados del test serán incorrectos. Procure no pulsar", PcColor::White);
    screen.Row(7).Text("la tecla hasta que escuche el sonido o vea el caracter en la", PcColor::White);
    screen.Row(8).Text("pantalla.", PcColor::White);
    screen.Row(10).Text("   Test anulado.", PcColor::White);
    screen.Row(12).Text("        Pulse para volver al menú...", PcColor::White);
    return screen;
}

// The auditory average comes first here, while ResultsShown lists the visual one first. Both
// parameters have the same type, so swapped arguments would compile and only show up as times on
// the wrong rows.
ExpectedScreen ReflexSummaryScreen(std::string_view auditoryAverage,
                                   std::string_view visualAverage) {
    ExpectedScreen screen;
    screen.Row(4).Text("                       ╔══════════════════╗", PcColor::Magenta);
    screen.Row(5)
        .Text("                       ║", PcColor::Magenta)
        .Text(" TEST DE REFLEJOS", PcColor::Yellow)
        .Text(" ║", PcColor::Magenta);
    screen.Row(6).Text("                       ╚══════════════════╝", PcColor::Magenta);
    // Accents, colours and the ending differ from the same lines of the results table, which has
    // "estimulos", light green times and a magenta " segundos." with a full stop. The two cannot
    // share their text.
    screen.Row(10)
        .Text("Promedio de respuesta a estímulos auditivos: ", PcColor::Magenta)
        .Text(auditoryAverage, PcColor::Yellow)
        .Text(" segundos", PcColor::Yellow);
    screen.Row(12)
        .Text("Promedio de respuesta a estímulos visuales : ", PcColor::Magenta)
        .Text(visualAverage, PcColor::Yellow)
        .Text(" segundos", PcColor::Yellow);
    screen.Row(15).Text("      Pulse una tecla para volver al menú de opciones...", PcColor::White);
    screen.CursorAt(15, 57);  // after the prompt
    return screen;
}

}  // namespace zelvoria::qa
