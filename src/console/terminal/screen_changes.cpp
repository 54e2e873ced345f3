/*
 * Finds what to redraw by comparing two row-by-row copies of the screen. CellsOf makes such a
 * copy, and ChangedRuns relies on its order to turn a row and column into an index.
 */
#include "console/terminal/screen_changes.hpp"

namespace zelvoria {

ScreenCells CellsOf(const Screen& screen) {
    ScreenCells cells;
    std::size_t i = 0;
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) cells[i++] = screen.At(row, column);
    }
    return cells;
}

std::vector<CellRun> ChangedRuns(const ScreenCells* shown, const ScreenCells& wanted) {
    std::vector<CellRun> runs;
    for (int row = 1; row <= Screen::kRows; ++row) {
        if (shown == nullptr) {
            runs.push_back({row, 1, Screen::kColumns});
            continue;
        }
        // Row 2 starts at index 80, so its column 1 is cell 80.
        const std::size_t rowStart = static_cast<std::size_t>((row - 1) * Screen::kColumns);
        int column = 1;
        while (column <= Screen::kColumns) {
            auto differs = [&](int c) {
                const std::size_t i = rowStart + static_cast<std::size_t>(c - 1);
                return (*shown)[i] != wanted[i];
            };
            if (!differs(column)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column <= Screen::kColumns && differs(column)) ++column;
            // The scan stops one past the stretch: if columns 5 to 7 differ, column is 8 and the
            // length 3.
            runs.push_back({row, first, column - first});
        }
    }
    return runs;
}

}  // namespace zelvoria
