/*
 * Builds the screens a reflex run should show, from the instructions to the closing averages, for
 * tests to compare with the live terminal. Each function fills its own ExpectedScreen and returns
 * it, so nothing is shared between them. Rows count from 1, and chained Spaces and Text calls
 * continue along the row from left to right. The wording is fixed, while the block position, trial
 * time and averages come from the caller.
 */
#include "reflex_screens.hpp"

namespace zelvoria::e2e {

namespace {

constexpr int kMagenta = 5;
// Numbers follow the PC text-mode palette, where 14 is yellow; in ANSI order 14 would be bright
// cyan.
constexpr int kYellow = 14;
constexpr int kWhite = 15;

}  // namespace

ExpectedScreen ReflexInstructionsScreen() {
    ExpectedScreen screen;
    screen.Row(3).Text("                           TEST DE REFLEJOS", kYellow);
    screen.Row(4).Text("                           ================", kYellow);
    struct TextRow {
        int row;
        const char* text;
    };
    // Rows carry their own numbers, so the gaps at 8, 10 and 23 need no entries.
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
    for (const TextRow& row : kRows) screen.Row(row.row).Text(row.text, kMagenta);
    return screen;
}

ExpectedScreen ReflexStartScreen() {
    ExpectedScreen screen;
    screen.Row(5).Text("         Pulse cualquier tecla para comenzar el test...", kWhite);
    return screen;
}

ExpectedScreen ReadyScreen() {
    ExpectedScreen screen;
    screen.Row(10).Spaces(29, kWhite).Text("¿ PREPARADO ?", kWhite);
    return screen;
}

// `column` is the block's leftmost cell and counts from 1: column 9 gives 8 spaces, then blocks in
// columns 9 to 15. In an 80-column window the block fits whole up to column 74.
ExpectedScreen StimulusBlockScreen(int row, int column) {
    ExpectedScreen screen;
    screen.Row(row).Spaces(column - 1, kWhite).Text("███████", kWhite);
    return screen;
}

// `seconds` must be seven cells wide: after 29 spaces it fills columns 30 to 36, and " segundos"
// takes 37 to 45. A test can then wait for those last nine cells with a placeholder time, read the
// real one and ask for the exact screen.
ExpectedScreen TrialTimeScreen(std::string_view seconds) {
    ExpectedScreen screen;
    screen.Row(10).Spaces(29, kMagenta).Text(seconds, kMagenta).Text(" segundos", kMagenta);
    return screen;
}

ExpectedScreen WarningScreen() {
    ExpectedScreen screen;
    screen.Row(10)
        .Spaces(9, kWhite)
        .Text(" No haga trampa...  Ha pulsado la tecla antes de tiempo.", kWhite);
    return screen;
}

ExpectedScreen CancelScreen() {
    ExpectedScreen screen;
    screen.Row(5).Text("   Ha pulsado demasiadas veces la tecla antes de tiempo.", kWhite);
    screen.Row(6).Text("Los resultados del test serán incorrectos. Procure no pulsar", kWhite);
    screen.Row(7).Text("la tecla hasta que escuche el sonido o vea el caracter en la", kWhite);
    screen.Row(8).Text("pantalla.", kWhite);
    screen.Row(10).Text("   Test anulado.", kWhite);
    screen.Row(12).Text("        Pulse para volver al menú...", kWhite);
    return screen;
}

// Auditory comes first here, whereas the results table takes the visual average first; swapped
// arguments would still compile.
ExpectedScreen ReflexSummaryScreen(std::string_view auditoryAverage,
                                   std::string_view visualAverage) {
    ExpectedScreen screen;
    screen.Row(4).Text("                       ╔══════════════════╗", kMagenta);
    screen.Row(5)
        .Text("                       ║", kMagenta)
        .Text(" TEST DE REFLEJOS", kYellow)
        .Text(" ║", kMagenta);
    screen.Row(6).Text("                       ╚══════════════════╝", kMagenta);
    screen.Row(10)
        .Text("Promedio de respuesta a estímulos auditivos: ", kMagenta)
        .Text(auditoryAverage, kYellow)
        .Text(" segundos", kYellow);
    // The space before the colon makes this label 45 cells long, like the auditory one, so both
    // averages start in column 46, where the run test reads them.
    screen.Row(12)
        .Text("Promedio de respuesta a estímulos visuales : ", kMagenta)
        .Text(visualAverage, kYellow)
        .Text(" segundos", kYellow);
    screen.Row(15).Text("      Pulse una tecla para volver al menú de opciones...", kWhite);
    return screen;
}

}  // namespace zelvoria::e2e
