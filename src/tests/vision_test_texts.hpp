#pragma once
// The screen texts of the vision test, exactly as the screens show them.

#include <array>
#include <string_view>

namespace zelvoria::vision_texts {

inline constexpr std::string_view kTitle = "                             TEST DE VISION";
inline constexpr std::string_view kTitleUnderline = "                             ==============";

// Rows 6 to 19 of the instruction screen.
inline constexpr std::array<std::string_view, 14> kInstructions = {
    "               Para probar su visión, colóquese  a una distancia",
    "            de unos 6 metros de la pantalla. Tápese un ojo con la",
    "            mano y, sin torcer  la vista, intente  leer en que ",
    "            dirección apuntan los caracteres.",
    "               A 6 metros de distancia, una  persona con visión",
    "            normal, es capaz de  leer con  facilidad  la línea",
    "            marcada 20/20.",
    "               Repita el test con el otro ojo y después con los",
    "            dos juntos para poder evaluar su visión",
    "               Su capacidad para leer correctamente las líneas",
    "            que están por debajo de la indicada le permitirán",
    "            apreciar su agudeza visual.",
    "               Regule el contraste y el brillo de su monitor si",
    "            si es necesario.",
};
// Row 21, left without a line end.
inline constexpr std::string_view kStartPrompt = "               Pulse una tecla para comenzar el test...";

// The eye chart from row 2 on; an empty entry is a row left empty. Rows 2 and 10 start with code
// 255, which shows as a blank. Code 10 acts as a line end of its own: with the one after it,
// rows 6 and 7 stay blank.
inline constexpr std::array<std::string_view, 21> kChart = {
    "            \u00A0▐█████████     ▐████████▌     █████████▌     ██▌▐██ ██▌",
    "             ▐██▄▄▄▄▄▄▄     ▐██ ██ ██▌     ▄▄▄▄▄▄▄██▌     ██▌▐██ ██▌",
    " 20/50       ▐██▀▀▀▀▀▀▀     ▐██ ██ ██▌     ▀▀▀▀▀▀▀██▌     ██▌▐██ ██▌",
    "             ▐█████████     ▐██ ██ ██▌     █████████▌     █████████▌",
    "\n",
    "                █▀▀▀▀      ▀▀▀▀█      █ █ █      █▀█▀█      █▀▀▀▀",
    " 20/40          █▀▀▀▀      ▀▀▀▀█      █ █ █      █ █ █      █▀▀▀▀",
    "             \u00A0  ▀▀▀▀▀      ▀▀▀▀▀      ▀▀▀▀▀      ▀ ▀ ▀      ▀▀▀▀▀",
    "",
    "                   █▀▀▀    █▀▀█    █  █    █▀▀█    ▀▀▀█    █  █",
    " 20/30             █▄▄▄    █  █    █▄▄█    █  █    ▄▄▄█    █▄▄█",
    "",
    "                      ▄▄▄    ▄▄▄    ▄ ▄    ▄▄▄    ▄▄▄    ▄ ▄",
    " 20/20                █ █    █▄▄    █▄█    █ █    ▄▄█    █▄█",
    "",
    " 20/15                ▐▄▌  ▐▀▌  ▐▀▌  ▐▄▌  ▐▀▌  ▐▄▌  ▐▀▌  ▐▄▌",
    "",
    " 20/10                  U  ∩  ∩  U  U  ∩  U  ∩  ∩  U  ∩  U  ",
    "",
    " 20/5                     n u n u n n u n u u n n u u n n   ",
    "",
};
// At row 24, column 21.
inline constexpr std::string_view kDonePrompt = "* Pulse una tecla cuando haya finalizado *";

}  // namespace zelvoria::vision_texts
