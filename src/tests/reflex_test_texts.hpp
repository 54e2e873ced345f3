/*
 * Supplies the wording for the stages of a reflex run: instructions, start, trials, premature-key
 * warning, cancellation and closing averages. The summary prints the box and average strings, the
 * test itself the others, and both use kSeconds. Several texts follow one another without a new
 * cursor position, so changing the number of rows moves what comes after.
 */
#pragma once
// The screen texts of the reflex test, exactly as the screens show them.

#include <array>
#include <string_view>

namespace zelvoria::reflex_texts {

inline constexpr std::string_view kTitle = "                           TEST DE REFLEJOS";
inline constexpr std::string_view kTitleUnderline = "                           ================";

// Rows 6 to 23 of the instruction screen; an empty entry is a row left empty.
inline constexpr std::array<std::string_view, 18> kInstructions = {
    "         El propósito de este test es evaluar el tiempo medio de",
    "      respuesta a estímulos de tipo visual y auditivo.",
    "",
    "                 El test se compone de dos partes:",
    "",
    "         En la primera, aparecerá de modo aleatorio en la pantalla",
    "      un caracter gráfico. Cuando lo vea aparecer, debera pulsar ",
    "      con la mayor rapidez posible cualquier tecla. Una vez haya",
    "      pulsado la tecla, el carater desaparecerá, repitiéndose el",
    "      proceso un determinado número de veces.",
    "         La segunda parte es similar a la primera, pero se susti-",
    "      tuye el caracter por un sonido generado por el altavoz. Es",
    "      decir, cuando escuche el sonido, deberá pulsar la tecla con",
    "      la mayor rapidez.",
    "         Con el fin de simular las condiciones reales, los dos",
    "      tipos de estímulo (visual y auditivo) surgirán indistinta-",
    "      mente sin ningún orden. Deberá estar, pues, atento a los dos.",
    "",
};
inline constexpr std::string_view kContinuePrompt = "                  Pulse para continuar...";

inline constexpr std::string_view kStartPrompt = "         Pulse cualquier tecla para comenzar el test...";
// Shown once per run, for two seconds before the first trial, not between trials.
inline constexpr std::string_view kReady = "¿ PREPARADO ?";

// Seven columns wide: from the highest start column, 70, it ends at 76 and stays within an
// 80-column row.
inline constexpr std::string_view kBlock = "███████";
inline constexpr std::string_view kSeconds = " segundos";

// The same trial runs again after it; on the fourth premature press the cancel screen clears it
// straight away.
inline constexpr std::string_view kWarning = " No haga trampa...  Ha pulsado la tecla antes de tiempo.";

inline constexpr std::string_view kBoxIndent = "                       ";
inline constexpr std::string_view kBoxTitle = " TEST DE REFLEJOS";
inline constexpr std::string_view kBoxTrail = " ";
inline constexpr std::string_view kAuditoryAverage = "Promedio de respuesta a estímulos auditivos: ";
// The blank before the colon makes up for the shorter word, so both labels are equally wide and
// the two averages line up.
inline constexpr std::string_view kVisualAverage = "Promedio de respuesta a estímulos visuales : ";
inline constexpr std::string_view kBackToMenu = "      Pulse una tecla para volver al menú de opciones...";

// Rows 5 to 11 of the cancel screen; an empty entry is a row left empty.
inline constexpr std::array<std::string_view, 7> kCancelled = {
    "   Ha pulsado demasiadas veces la tecla antes de tiempo.",
    "Los resultados del test serán incorrectos. Procure no pulsar",
    "la tecla hasta que escuche el sonido o vea el caracter en la",
    "pantalla.",
    "",
    "   Test anulado.",
    "",
};
// Lands on row 12, after the seven rows of kCancelled. A run that ends here stores no averages, so
// the results keep their earlier values.
inline constexpr std::string_view kCancelPrompt = "        Pulse para volver al menú...";

}  // namespace zelvoria::reflex_texts
