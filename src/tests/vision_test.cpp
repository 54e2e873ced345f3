#include "tests/vision_test.hpp"

#include "shell/print_line.hpp"
#include "shell/wait_key.hpp"

namespace zelvoria {

namespace {

void InstructionsScreen(Console& console) {
    // Entered from the menu in yellow on black: the screen clears to black.
    console.ClearScreen();
    console.NewLine();
    console.NewLine();

    console.SetColor(PcColor::LightMagenta, PcColor::Black);
    PrintLine(console, "                             TEST DE VISION");
    PrintLine(console, "                             ==============");

    console.SetColor(PcColor::LightGrey, PcColor::Black);
    console.NewLine();
    PrintLine(console, "               Para probar su visión, colóquese  a una distancia");
    PrintLine(console, "            de unos 6 metros de la pantalla. Tápese un ojo con la");
    PrintLine(console, "            mano y, sin torcer  la vista, intente  leer en que ");
    PrintLine(console, "            dirección apuntan los caracteres.");
    PrintLine(console, "               A 6 metros de distancia, una  persona con visión");
    PrintLine(console, "            normal, es capaz de  leer con  facilidad  la línea");
    PrintLine(console, "            marcada 20/20.");
    PrintLine(console, "               Repita el test con el otro ojo y después con los");
    PrintLine(console, "            dos juntos para poder evaluar su visión");
    PrintLine(console, "               Su capacidad para leer correctamente las líneas");
    PrintLine(console, "            que están por debajo de la indicada le permitirán");
    PrintLine(console, "            apreciar su agudeza visual.");
    PrintLine(console, "               Regule el contraste y el brillo de su monitor si");
    PrintLine(console, "            si es necesario.");
    console.NewLine();
    console.PrintText("               Pulse una tecla para comenzar el test...");
    WaitKey(console);
}

// Black on light grey. Rows 2 and 10 start with code 255, which shows as a blank.
void ChartScreen(Console& console) {
    console.SetColor(PcColor::Black, PcColor::LightGrey);
    console.ClearScreen();
    console.NewLine();
    PrintLine(console, "            \u00A0▐█████████     ▐████████▌     █████████▌     ██▌▐██ ██▌");
    PrintLine(console, "             ▐██▄▄▄▄▄▄▄     ▐██ ██ ██▌     ▄▄▄▄▄▄▄██▌     ██▌▐██ ██▌");
    PrintLine(console, " 20/50       ▐██▀▀▀▀▀▀▀     ▐██ ██ ██▌     ▀▀▀▀▀▀▀██▌     ██▌▐██ ██▌");
    PrintLine(console, "             ▐█████████     ▐██ ██ ██▌     █████████▌     █████████▌");
    // Code 10 acts as a line end of its own: with the one after it, rows 6 and 7 stay blank.
    PrintLine(console, "\n");
    PrintLine(console, "                █▀▀▀▀      ▀▀▀▀█      █ █ █      █▀█▀█      █▀▀▀▀");
    PrintLine(console, " 20/40          █▀▀▀▀      ▀▀▀▀█      █ █ █      █ █ █      █▀▀▀▀");
    PrintLine(console, "             \u00A0  ▀▀▀▀▀      ▀▀▀▀▀      ▀▀▀▀▀      ▀ ▀ ▀      ▀▀▀▀▀");
    console.NewLine();
    PrintLine(console, "                   █▀▀▀    █▀▀█    █  █    █▀▀█    ▀▀▀█    █  █");
    PrintLine(console, " 20/30             █▄▄▄    █  █    █▄▄█    █  █    ▄▄▄█    █▄▄█");
    console.NewLine();
    PrintLine(console, "                      ▄▄▄    ▄▄▄    ▄ ▄    ▄▄▄    ▄▄▄    ▄ ▄");
    PrintLine(console, " 20/20                █ █    █▄▄    █▄█    █ █    ▄▄█    █▄█");
    console.NewLine();
    PrintLine(console, " 20/15                ▐▄▌  ▐▀▌  ▐▀▌  ▐▄▌  ▐▀▌  ▐▄▌  ▐▀▌  ▐▄▌");
    console.NewLine();
    PrintLine(console, " 20/10                  U  ∩  ∩  U  U  ∩  U  ∩  ∩  U  ∩  U  ");
    console.NewLine();
    PrintLine(console, " 20/5                     n u n u n n u n u u n n u u n n   ");
    console.NewLine();

    console.Locate(24, 21);
    console.PrintText("* Pulse una tecla cuando haya finalizado *");
    WaitKey(console);
}

}  // namespace

void VisionTest(Console& console, RunResults&) {
    InstructionsScreen(console);
    ChartScreen(console);
    // Still black on light grey: the screen is left grey, and the menu sets its own colours.
    console.ClearScreen();
}

}  // namespace zelvoria
