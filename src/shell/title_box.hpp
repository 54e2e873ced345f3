#pragma once
// The double-line box around a screen's title, drawn the same way by every screen that has one.

#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/pc_color.hpp"
#include "shell/print_line.hpp"

namespace zelvoria {

struct TitleBox {
    std::string_view indent;  // the spaces left of the box
    std::string_view lead;    // in the frame colour, right of the left edge
    std::string_view title;   // in the title colour
    std::string_view trail;   // in the frame colour, left of the right edge
    PcColor frame;
    PcColor text;
    bool divided = false;     // the box goes on below a single rule instead of closing
};

// The top, the title row and the bottom (or the rule), each with its line end, on black; the
// frame colour stays in force. The texts inside are ASCII, one cell a byte.
inline void PrintTitleBox(Console& console, const TitleBox& box) {
    const std::size_t inside = box.lead.size() + box.title.size() + box.trail.size();
    const auto edge = [&](std::string_view left, std::string_view fill, std::string_view right) {
        std::string line(box.indent);
        line += left;
        for (std::size_t cell = 0; cell < inside; ++cell) line += fill;
        line += right;
        PrintLine(console, line);
    };
    console.SetColor(box.frame, PcColor::Black);
    edge("╔", "═", "╗");
    console.PrintText(std::string(box.indent) + "║" + std::string(box.lead));
    console.SetColor(box.text, PcColor::Black);
    console.PrintText(box.title);
    console.SetColor(box.frame, PcColor::Black);
    PrintLine(console, std::string(box.trail) + "║");
    if (box.divided) {
        edge("╟", "─", "╢");
    } else {
        edge("╚", "═", "╝");
    }
}

}  // namespace zelvoria
