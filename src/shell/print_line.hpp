#pragma once

#include <string_view>

#include "console/console.hpp"

namespace zelvoria {

// A text and the line end after it: how most rows of the screens are written.
inline void PrintLine(Console& console, std::string_view text) {
    console.PrintText(text);
    console.NewLine();
}

}  // namespace zelvoria
