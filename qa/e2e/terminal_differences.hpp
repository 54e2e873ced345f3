#pragma once
// The shared description of a screen against what the emulated terminal shows.

#include <string>
#include <vector>

#include "expected_screen.hpp"
#include "vterm_screen.hpp"

namespace zelvoria::e2e {

// The screens are described once for both test layers.
using namespace zelvoria::qa;

// One line per differing cell (the first `limit` of them): "row R col C: expected ..., shown ...".
// A window larger than the screen must show it in its top-left corner and nothing elsewhere.
// Foregrounds of blanks and the cursor, which a terminal does not show, are not compared.
std::vector<std::string> Differences(const ExpectedScreen& expected, const VtermScreen& shown,
                                     std::size_t limit = 12);

// The `length` cells from (row, column) show what the description has there: for waiting on part
// of a screen whose other parts vary (a time, a bar).
bool ShowsCells(const VtermScreen& shown, const ExpectedScreen& expected, int row, int column, int length);

}  // namespace zelvoria::e2e
