/*
 * Sorts any RGB colour into one of the 16 PC colours by nearest distance, and spells colours out
 * for messages.
 */
#include "pc_colors.hpp"

#include <cstdio>
#include <limits>
#include <string>

namespace zelvoria::e2e {

PcColor NearestPcColor(Rgb colour) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int index = 0; index < static_cast<int>(kPcPalette.size()); ++index) {
        const Rgb& candidate = kPcPalette[static_cast<std::size_t>(index)];
        const int dr = colour.red - candidate.red;
        const int dg = colour.green - candidate.green;
        const int db = colour.blue - candidate.blue;
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly less, so a tie keeps the lower index. #AF0000 is 25 away from #AA0000 and
        // becomes index 4.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return static_cast<PcColor>(best);
}

std::string RgbText(Rgb colour) {
    // Seven characters and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

}  // namespace zelvoria::e2e
