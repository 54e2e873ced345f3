/*
 * Describes the opening notice and the options menu. Both start from a cleared black screen and
 * fix the cursor at the start of a row below their last text, not behind a prompt. The menu is
 * drawn as a box in columns 25 to 50 whose rows are split into runs by colour, so the runs of a
 * row must add up to the same width or the right edge breaks.
 */
#include "shell_screens.hpp"

namespace zelvoria::qa {

ExpectedScreen NoticeScreen() {
    ExpectedScreen screen;
    screen.Row(7).Text("                             * IMPORTANTE * ", PcColor::LightGreen);
    screen.Row(8).Text("                             ==============", PcColor::LightGreen);
    screen.Row(10).Text("               Estos tests no pretenden reemplazar sus regulares",
                        PcColor::Magenta);
    screen.Row(11).Text("            visitas al Doctor. Sólo pueden  ser  usados de forma",
                        PcColor::Magenta);
    screen.Row(12).Text("            orientativa y, en ningún  caso, pueden  sustituir el",
                        PcColor::Magenta);
    screen.Row(13).Text("            diagnóstico del Médico.", PcColor::Magenta);
    screen.Row(17).Text("               Pulse una tecla para seguir...", PcColor::LightCyan);
    screen.CursorAt(18, 1);
    return screen;
}

ExpectedScreen MenuScreen(std::string_view makerNotice) {
    ExpectedScreen screen;
    screen.Row(3).Text("                             ╔══════════════╗", PcColor::LightGreen);
    screen.Row(4)
        .Text("                             ║", PcColor::LightGreen)
        .Text(" * ZELVORIA *", PcColor::Magenta)
        .Text(" ║", PcColor::LightGreen);
    screen.Row(5).Text("                             ╚══════════════╝", PcColor::LightGreen);
    // The maker text starts in column 29, so 18 characters end in column 46; more than 52 would
    // throw.
    screen.Row(6).Spaces(28, PcColor::Brown).Text(makerNotice, PcColor::Brown);

    const char* const blankLine = "                        ║                        ║";
    screen.Row(9).Text("                        ╔════════════════════════╗", PcColor::Yellow);
    screen.Row(10)
        .Text("                        ║ ", PcColor::Yellow)
        .Text("       OPCIONES  ", PcColor::Magenta)
        .Text("      ║", PcColor::Yellow);
    screen.Row(11).Text("                        ╟────────────────────────╢", PcColor::Yellow);
    // The end of the row is kept for each option because the names differ in width: 18 characters
    // and an end of 3 for the tests, 17 and 4 for "Fin.". Both bring the right edge to column 50.
    struct Option {
        int row;
        const char* number;
        const char* name;
        PcColor nameColour;
        const char* end;
    };
    static constexpr Option kOptions[] = {
        {12, "                        ║  1)", " Test de Reflejos.", PcColor::Cyan, "  ║"},
        {14, "                        ║  2)", " Test de Audición.", PcColor::Cyan, "  ║"},
        {16, "                        ║  3)", " Test de Visión.  ", PcColor::Cyan, "  ║"},
        {18, "                        ║  4)", " Resultados 1 y 2.", PcColor::Cyan, "  ║"},
        {20, "                        ║  0)", " Fin.            ", PcColor::LightGreen, "   ║"},
    };
    for (const Option& option : kOptions) {
        screen.Row(option.row)
            .Text(option.number, PcColor::Yellow)
            .Text(option.name, option.nameColour)
            .Text(option.end, PcColor::Yellow);
    }
    // The rows between the options hold only the box's two sides.
    for (int row : {13, 15, 17, 19}) screen.Row(row).Text(blankLine, PcColor::Yellow);
    screen.Row(21).Text("                        ╚════════════════════════╝", PcColor::Yellow);
    screen.CursorAt(22, 1);
    return screen;
}

}  // namespace zelvoria::qa
