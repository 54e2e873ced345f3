#include "shell/notice_screen.hpp"

#include "shell/print_line.hpp"
#include "shell/wait_key.hpp"

namespace zelvoria {

void NoticeScreen(Console& c) {
    c.ClearScreen();
    for (int i = 0; i < 6; ++i) c.NewLine();

    c.SetColor(PcColor::LightGreen, PcColor::Black);
    PrintLine(c, "                             * IMPORTANTE * ");
    PrintLine(c, "                             ==============");
    c.NewLine();

    c.SetColor(PcColor::Magenta, PcColor::Black);
    PrintLine(c, "               Estos tests no pretenden reemplazar sus regulares");
    PrintLine(c, "            visitas al Doctor. Sólo pueden  ser  usados de forma");
    PrintLine(c, "            orientativa y, en ningún  caso, pueden  sustituir el");
    PrintLine(c, "            diagnóstico del Médico.");
    for (int i = 0; i < 3; ++i) c.NewLine();

    c.SetColor(PcColor::LightCyan, PcColor::Black);
    PrintLine(c, "               Pulse una tecla para seguir...");
    WaitKey(c);
}

}  // namespace zelvoria
