#include "tests/vision_test.hpp"

#include "shell/wait_key.hpp"

namespace zelvoria {

namespace {

void Line(Console& c, const char* text) {
    c.PrintText(text);
    c.NewLine();
}

void InstructionsScreen(Console& c) {
    // Entered from the menu in yellow on black: the screen clears to black.
    c.ClearScreen();
    c.NewLine();
    c.NewLine();

    c.SetColor(13, 0);
    Line(c, "                             TEST DE VISION");
    Line(c, "                             ==============");

    c.SetColor(7, 0);
    c.NewLine();
    Line(c, "               Para probar su visión, colóquese  a una distancia");
    Line(c, "            de unos 6 metros de la pantalla. Tápese un ojo con la");
    Line(c, "            mano y, sin torcer  la vista, intente  leer en que ");
    Line(c, "            dirección apuntan los caracteres.");
    Line(c, "               A 6 metros de distancia, una  persona con visión");
    Line(c, "            normal, es capaz de  leer con  facilidad  la línea");
    Line(c, "            marcada 20/20.");
    Line(c, "               Repita el test con el otro ojo y después con los");
    Line(c, "            dos juntos para poder evaluar su visión");
    Line(c, "               Su capacidad para leer correctamente las líneas");
    Line(c, "            que están por debajo de la indicada le permitirán");
    Line(c, "            apreciar su agudeza visual.");
    Line(c, "               Regule el contraste y el brillo de su monitor si");
    Line(c, "            si es necesario.");
    c.NewLine();
    c.PrintText("               Pulse una tecla para comenzar el test...");
    WaitKey(c);
}

// Black on light grey. Rows 2 and 10 start with code 255, which shows as a blank.
void ChartScreen(Console& c) {
    c.SetColor(0, 7);
    c.ClearScreen();
    c.NewLine();
    Line(c, "            \u00A0▐█████████     ▐████████▌     █████████▌     ██▌▐██ ██▌");
    Line(c, "             ▐██▄▄▄▄▄▄▄     ▐██ ██ ██▌     ▄▄▄▄▄▄▄██▌     ██▌▐██ ██▌");
    Line(c, " 20/50       ▐██▀▀▀▀▀▀▀     ▐██ ██ ██▌     ▀▀▀▀▀▀▀██▌     ██▌▐██ ██▌");
    Line(c, "             ▐█████████     ▐██ ██ ██▌     █████████▌     █████████▌");
    // Code 10 acts as a line end of its own: with the one after it, rows 6 and 7 stay blank.
    Line(c, "\n");
    Line(c, "                █▀▀▀▀      ▀▀▀▀█      █ █ █      █▀█▀█      █▀▀▀▀");
    Line(c, " 20/40          █▀▀▀▀      ▀▀▀▀█      █ █ █      █ █ █      █▀▀▀▀");
    Line(c, "             \u00A0  ▀▀▀▀▀      ▀▀▀▀▀      ▀▀▀▀▀      ▀ ▀ ▀      ▀▀▀▀▀");
    c.NewLine();
    Line(c, "                   █▀▀▀    █▀▀█    █  █    █▀▀█    ▀▀▀█    █  █");
    Line(c, " 20/30             █▄▄▄    █  █    █▄▄█    █  █    ▄▄▄█    █▄▄█");
    c.NewLine();
    Line(c, "                      ▄▄▄    ▄▄▄    ▄ ▄    ▄▄▄    ▄▄▄    ▄ ▄");
    Line(c, " 20/20                █ █    █▄▄    █▄█    █ █    ▄▄█    █▄█");
    c.NewLine();
    Line(c, " 20/15                ▐▄▌  ▐▀▌  ▐▀▌  ▐▄▌  ▐▀▌  ▐▄▌  ▐▀▌  ▐▄▌");
    c.NewLine();
    Line(c, " 20/10                  U  ∩  ∩  U  U  ∩  U  ∩  ∩  U  ∩  U  ");
    c.NewLine();
    Line(c, " 20/5                     n u n u n n u n u u n n u u n n   ");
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
