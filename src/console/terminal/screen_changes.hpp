#pragma once
// Which cells of the screen need writing to the terminal: the stretches of each row that differ
// from what the terminal already shows.

#include <array>
#include <vector>

#include "console/screen.hpp"

namespace zelvoria {

using ScreenCells = std::array<Cell, Screen::kRows * Screen::kColumns>;

// The cells of `screen`, row by row.
ScreenCells CellsOf(const Screen& screen);

struct CellRun {
    int row;     // 1 to 25
    int column;  // 1 to 80, the first changed cell
    int length;  // changed cells in a row from there

    friend bool operator==(const CellRun&, const CellRun&) = default;
};

// The maximal stretches of changed cells, top to bottom and left to right. With nothing shown
// (`shown` null), every row is one stretch.
std::vector<CellRun> ChangedRuns(const ScreenCells* shown, const ScreenCells& wanted);

}  // namespace zelvoria
