/*
 * Holds the Spanish wording and block glyphs that the hearing test prints, from the instructions
 * through the sweep to the result. Rows and colours are chosen by the printing code, so the
 * strings carry only text and margins. The result sentences are joined at run time from a lead
 * here and a rating word or number.
 */
#pragma once
// The screen texts of the hearing test.

#include <array>
#include <string_view>

namespace zelvoria::hearing_texts {

inline constexpr std::string_view kTitle = "                           TEST DE AUDICION";
inline constexpr std::string_view kTitleUnderline = "                           ================";

// Rows 4 to 23 of the instructions, each followed by a line end; "" is a line end alone.
inline constexpr std::array<std::string_view, 20> kInstructions = {
    "              Este test funciona de la siguiente forma:",
    "",
    "           Cuando pulse una tecla, comenzará a sonar un tono en",
    "        el altavoz de su ordenador. Este tono irá aumentando de",
    "        frecuencia progresivamente. Cuando deje usted de percibir",
    "        el sonido del altavoz, vuelva a pulsar una tecla.",
    "           La frecuencia a la cual haya dejado de escuchar el",
    "        sonido del altavoz constituye el límite superior de su",
    "        umbral de audición.",
    "",
    "           Aunque el límite superior de audición del ser humano",
    "        esta situado alrededor de los 20.000 ciclos, mucha gente",
    "        deja de percibir el sonido a partir de los 15.000 ciclos.",
    "           Los circuitos del PC pueden llegar a reproducir fre-",
    "        cuencias de hasta 32.000 ciclos por segundo. Sin embargo,",
    "        es posible que el altavoz no reproduzca de forma correcta",
    "        las frecuencias mas altas. Esto lo notará por un menor",
    "        volúmen en las frecuencias mas elevadas.",
    "           Este test genera una frecuencia de hasta 24.000 ciclos",
    "        por segundo.",
};
// Row 24, left without a line end so the screen does not scroll.
inline constexpr std::string_view kContinuePrompt = "           Pulse una tecla para continuar...";

inline constexpr std::string_view kBoxIndent = "                           ";
// Its two leading blanks match the two of kBoxTrail, giving the title equal margins.
inline constexpr std::string_view kBoxTitle = "  TEST DE AUDICION";
inline constexpr std::string_view kBoxTrail = "  ";

// Must stay one column wide: a frame row is corner, 78 inner glyphs, corner, 80 columns in all.
inline constexpr std::string_view kFrameCorner = "█";
inline constexpr std::string_view kFrameTop = "▄";
inline constexpr std::string_view kFrameBottom = "▀";

inline constexpr std::string_view kStartPrompt = " Pulse una tecla para comenzar el test...";
// Printed over kStartPrompt without clearing, so it must be at least as long: 60 columns cover 41.
inline constexpr std::string_view kSweepPrompt = "* Pulse cualquier tecla cuando deje de percibir el sonido. *";

// One per 100 Hz step: a full sweep to 24000 prints 240, three 80-column rows' worth from row 12.
inline constexpr std::string_view kBarGlyph = "▐";

// The closing blank is needed because the rating word follows directly and brings the full stop.
inline constexpr std::string_view kCapacityLead = "     Su capacidad auditiva en sonidos agudos es ";
// No closing blank here: the number follows directly, so any gap has to come from PrintNumber.
inline constexpr std::string_view kThresholdLead = "     Su umbral de audición es de";
inline constexpr std::string_view kThresholdUnit = " ciclos por segundo.";
inline constexpr std::string_view kBackToMenu = "* Pulse una tecla para volver al menu de opciones. *";

}  // namespace zelvoria::hearing_texts
