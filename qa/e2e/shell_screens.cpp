/*
 * Builds the opening notice and the main menu as tests expect to find them on the terminal, row by
 * row with their colours. Both functions return a fresh ExpectedScreen, and the menu's maker
 * notice is the one text supplied by the caller. Box borders are written as part of each row's
 * text, so a change of wording must keep the row's width or the right border moves.
 */
#include "shell_screens.hpp"

namespace zelvoria::e2e {

namespace {

constexpr int kMagenta = 5;
// Cyan is 3 and brown 6, as in the PC text-mode palette; ANSI order has these two the other way
// round.
constexpr int kCyan = 3;
constexpr int kBrown = 6;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 11;
constexpr int kYellow = 14;

}  // namespace

ExpectedScreen NoticeScreen() {
    ExpectedScreen screen;
    screen.Row(7).Text("                             * IMPORTANTE * ", kLightGreen);
    screen.Row(8).Text("                             ==============", kLightGreen);
    screen.Row(10).Text("               Estos tests no pretenden reemplazar sus regulares",
                        kMagenta);
    // The double spaces here and in the next row pad the lines so that they end in column 64, like
    // the row above.
    screen.Row(11).Text("            visitas al Doctor. Sólo pueden  ser  usados de forma",
                        kMagenta);
    screen.Row(12).Text("            orientativa y, en ningún  caso, pueden  sustituir el",
                        kMagenta);
    screen.Row(13).Text("            diagnóstico del Médico.", kMagenta);
    screen.Row(17).Text("               Pulse una tecla para seguir...", kLightCyan);
    return screen;
}

ExpectedScreen MenuScreen(std::string_view makerNotice) {
    ExpectedScreen screen;
    screen.Row(3).Text("                             ╔══════════════╗", kLightGreen);
    screen.Row(4)
        .Text("                             ║", kLightGreen)
        .Text(" * ZELVORIA *", kMagenta)
        .Text(" ║", kLightGreen);
    screen.Row(5).Text("                             ╚══════════════╝", kLightGreen);
    screen.Row(6).Spaces(28, kBrown).Text(makerNotice, kBrown);

    const char* const blankLine = "                        ║                        ║";
    screen.Row(9).Text("                        ╔════════════════════════╗", kYellow);
    screen.Row(10)
        .Text("                        ║ ", kYellow)
        .Text("       OPCIONES  ", kMagenta)
        .Text("      ║", kYellow);
    screen.Row(11).Text("                        ╟────────────────────────╢", kYellow);
    struct Option {
        int row;
        const char* number;
        const char* name;
        int nameColour;
        const char* end;
    };
    // Number, name and end must add up to 50 cells to meet the frame's right border: 29 + 18 + 3
    // for the tests and results, 29 + 17 + 4 for the exit, whose name is one cell shorter.
    static constexpr Option kOptions[] = {
        {12, "                        ║  1)", " Test de Reflejos.", kCyan, "  ║"},
        {14, "                        ║  2)", " Test de Audición.", kCyan, "  ║"},
        {16, "                        ║  3)", " Test de Visión.  ", kCyan, "  ║"},
        {18, "                        ║  4)", " Resultados 1 y 2.", kCyan, "  ║"},
        {20, "                        ║  0)", " Fin.            ", kLightGreen, "   ║"},
    };
    for (const Option& option : kOptions) {
        screen.Row(option.row)
            .Text(option.number, kYellow)
            .Text(option.name, option.nameColour)
            .Text(option.end, kYellow);
    }
    // The odd rows between the options hold just the frame's sides.
    for (int row : {13, 15, 17, 19}) screen.Row(row).Text(blankLine, kYellow);
    screen.Row(21).Text("                        ╚════════════════════════╝", kYellow);
    return screen;
}

}  // namespace zelvoria::e2e
