#pragma once

#include <string_view>

#include "console/console.hpp"

namespace zelvoria {

// A text and the line end after it: how most rows of the screens are written.
inline void PrintLine(Console& console, std::string_view text) {
    console.PrintText(text);
    console.NewLine();
}

// Rows one under the other, each with its line end; an empty row is a line end alone.
template <typename Rows>
void PrintRows(Console& console, const Rows& rows) {
    for (std::string_view row : rows) {
        if (!row.empty()) console.PrintText(row);
        console.NewLine();
    }
}

}  // namespace zelvoria
