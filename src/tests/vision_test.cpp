#include "tests/vision_test.hpp"

#include "shell/print_line.hpp"
#include "shell/wait_key.hpp"

namespace zelvoria {

namespace {

void InstructionsScreen(Console& c) {
    // Entered from the menu in yellow on black: the screen clears to black.
    c.ClearScreen();
    c.NewLine();
    c.NewLine();

    c.SetColor(PcColor::LightMagenta, PcColor::Black);
    PrintLine(c, "                             TEST DE VISION");
    PrintLine(c, "                             ==============");

    c.SetColor(PcColor::LightGrey, PcColor::Black);
    c.NewLine();
    PrintLine(c, "               Para probar su visión, colóquese  a una distancia");
    PrintLine(c, "            de unos 6 metros de la pantalla. Tápese un ojo con la");
    PrintLine(c, "            mano y, sin torcer  la vista, intente  leer en que ");
    PrintLine(c, "            dirección apuntan los caracteres.");
    PrintLine(c, "               A 6 metros de distancia, una  persona con visión");
    PrintLine(c, "            normal, es capaz de  leer con  facilidad  la línea");
    PrintLine(c, "            marcada 20/20.");
    PrintLine(c, "               Repita el test con el otro ojo y después con los");
    PrintLine(c, "            dos juntos para poder evaluar su visión");
    PrintLine(c, "               Su capacidad para leer correctamente las líneas");
    PrintLine(c, "            que están por debajo de la indicada le permitirán");
    PrintLine(c, "            apreciar su agudeza visual.");
    PrintLine(c, "               Regule el contraste y el brillo de su monitor si");
    PrintLine(c, "            si es necesario.");
    c.NewLine();
    c.PrintText("               Pulse una tecla para comenzar el test...");
    WaitKey(c);
}

// Black on light grey. Rows 2 and 10 start with code 255, which shows as a blank.
void ChartScreen(Console& c) {
    c.SetColor(PcColor::Black, PcColor::LightGrey);
    c.ClearScreen();
    c.NewLine();
    PrintLine(c, "            \u00A0▐█████████     ▐████████▌     █████████▌     ██▌▐██ ██▌");
    PrintLine(c, "             ▐██▄▄▄▄▄▄▄     ▐██ ██ ██▌     ▄▄▄▄▄▄▄██▌     ██▌▐██ ██▌");
    PrintLine(c, " 20/50       ▐██▀▀▀▀▀▀▀     ▐██ ██ ██▌     ▀▀▀▀▀▀▀██▌     ██▌▐██ ██▌");
    PrintLine(c, "             ▐█████████     ▐██ ██ ██▌     █████████▌     █████████▌");
    // Code 10 acts as a line end of its own: with the one after it, rows 6 and 7 stay blank.
    PrintLine(c, "\n");
    PrintLine(c, "                █▀▀▀▀      ▀▀▀▀█      █ █ █      █▀█▀█      █▀▀▀▀");
    PrintLine(c, " 20/40          █▀▀▀▀      ▀▀▀▀█      █ █ █      █ █ █      █▀▀▀▀");
    PrintLine(c, "             \u00A0  ▀▀▀▀▀      ▀▀▀▀▀      ▀▀▀▀▀      ▀ ▀ ▀      ▀▀▀▀▀");
    c.NewLine();
    PrintLine(c, "                   █▀▀▀    █▀▀█    █  █    █▀▀█    ▀▀▀█    █  █");
    PrintLine(c, " 20/30             █▄▄▄    █  █    █▄▄█    █  █    ▄▄▄█    █▄▄█");
    c.NewLine();
    PrintLine(c, "                      ▄▄▄    ▄▄▄    ▄ ▄    ▄▄▄    ▄▄▄    ▄ ▄");
    PrintLine(c, " 20/20                █ █    █▄▄    █▄█    █ █    ▄▄█    █▄█");
    c.NewLine();
    PrintLine(c, " 20/15                ▐▄▌  ▐▀▌  ▐▀▌  ▐▄▌  ▐▀▌  ▐▄▌  ▐▀▌  ▐▄▌");
    c.NewLine();
    PrintLine(c, " 20/10                  U  ∩  ∩  U  U  ∩  U  ∩  ∩  U  ∩  U  ");
    c.NewLine();
    PrintLine(c, " 20/5                     n u n u n n u n u u n n u u n n   ");
    c.NewLine();

    c.Locate(24, 21);
    c.PrintText("* Pulse una tecla cuando haya finalizado *");
    WaitKey(c);
}

}  // namespace

void VisionTest(Console& c, RunResults&) {
    InstructionsScreen(c);
    ChartScreen(c);
    // Still black on light grey: the screen is left grey, and the menu sets its own colours.
    c.ClearScreen();
}

}  // namespace zelvoria
