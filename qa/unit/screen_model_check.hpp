#pragma once
// The shared description of a screen against the screen model, cell by cell: glyphs, colours
// (a blank's foreground too, where the description wrote it), blinking, and the cursor when the
// description places it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.hpp"
#include "expected_screen.hpp"

namespace zelvoria::qa {

// One line per differing cell, the first `limit` of them.
std::vector<std::string> Differences(const ExpectedScreen& expected, const Screen& shown,
                                     std::size_t limit = 12);

// Passes when the screen is exactly as described; otherwise says where it differs.
::testing::AssertionResult ScreenIs(const Screen& shown, const ExpectedScreen& expected);

}  // namespace zelvoria::qa
