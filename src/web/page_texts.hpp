#pragma once
// The lines the page shows under the screen, outside the program's own screens.

#include <string_view>

namespace zelvoria {

inline constexpr std::string_view kEndedLine =
    "El programa ha terminado. Vuelva a cargar la página para empezar de nuevo.";
inline constexpr std::string_view kSilentLine =
    "Sin sonido: el navegador no ha dejado reproducir audio en esta página; los tonos no se oirán.";
// Before an unexpected error's own message.
inline constexpr std::string_view kErrorPrefix = "El programa se ha detenido por un error: ";

}  // namespace zelvoria
