/*
 * Shows one fixed page of text and holds it until a key arrives. It sets no colour before
 * clearing, so the clear uses whatever colour the caller left.
 */
#include "shell/notice_screen.hpp"

#include "shell/print_line.hpp"
#include "shell/wait_key.hpp"

namespace zelvoria {

void NoticeScreen(Console& console) {
    console.ClearScreen();
    for (int i = 0; i < 6; ++i) console.NewLine();

    console.SetColor(PcColor::LightGreen, PcColor::Black);
    PrintLine(console, "                             * IMPORTANTE * ");
    PrintLine(console, "                             ==============");
    console.NewLine();

    console.SetColor(PcColor::Magenta, PcColor::Black);
    PrintLine(console, "               Estos tests no pretenden reemplazar sus regulares");
    PrintLine(console, "            visitas al Doctor. Sólo pueden  ser  usados de forma");
    PrintLine(console, "            orientativa y, en ningún  caso, pueden  sustituir el");
    PrintLine(console, "            diagnóstico del Médico.");
    // With these three, sixteen line ends have been written since the clear, which fixes the row
    // of the prompt.
    for (int i = 0; i < 3; ++i) console.NewLine();

    console.SetColor(PcColor::LightCyan, PcColor::Black);
    PrintLine(console, "               Pulse una tecla para seguir...");
    // The returned key is dropped, so which one it was has no effect on the menu.
    WaitKey(console);
}

}  // namespace zelvoria
