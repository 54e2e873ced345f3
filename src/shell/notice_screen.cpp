#include "shell/notice_screen.hpp"

#include "shell/wait_key.hpp"

namespace zelvoria {

void NoticeScreen(Console& c) {
    c.ClearScreen();
    for (int i = 0; i < 6; ++i) c.NewLine();

    c.SetColor(10, 0);
    c.PrintText("                             * IMPORTANTE * ");
    c.NewLine();
    c.PrintText("                             ==============");
    c.NewLine();
    c.NewLine();

    c.SetColor(5, 0);
    c.PrintText("               Estos tests no pretenden reemplazar sus regulares");
    c.NewLine();
    c.PrintText("            visitas al Doctor. Sólo pueden  ser  usados de forma");
    c.NewLine();
    c.PrintText("            orientativa y, en ningún  caso, pueden  sustituir el");
    c.NewLine();
    c.PrintText("            diagnóstico del Médico.");
    c.NewLine();
    for (int i = 0; i < 3; ++i) c.NewLine();

    c.SetColor(11, 0);
    c.PrintText("               Pulse una tecla para seguir...");
    c.NewLine();
    WaitKey(c);
}

}  // namespace zelvoria
