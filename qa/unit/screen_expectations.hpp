#pragma once
// Checks of a screen cell by cell: a row is given as runs of text in one colour from column 1
// (or from a given column); the rest of the row must be blank.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "console/pc_color.hpp"
#include "console/screen.hpp"

namespace zelvoria::qa {

struct Run {
    std::string_view text;  // UTF-8, code page 437 glyphs
    PcColor foreground;
    PcColor background;
};

// The cells from `column` on hold `runs` one after the other, glyphs and colours.
inline ::testing::AssertionResult CellsAre(const Screen& screen, int row, int column,
                                           std::initializer_list<Run> runs) {
    for (const Run& run : runs) {
        for (std::uint8_t code : Utf8ToCp437(run.text)) {
            if (column > Screen::kColumns) {
                return ::testing::AssertionFailure() << "row " << row << ": text runs past column 80";
            }
            const Cell& cell = screen.At(row, column);
            if (cell.code != code || cell.foreground != run.foreground || cell.background != run.background) {
                return ::testing::AssertionFailure()
                       << "row " << row << " column " << column << ": expected code " << int(code) << " in "
                       << PcColorName(run.foreground) << " on " << PcColorName(run.background)
                       << ", found code " << int(cell.code) << " in " << PcColorName(cell.foreground) << " on "
                       << PcColorName(cell.background) << "\n  row: ["
                       << screen.RowText(row) << "]";
            }
            ++column;
        }
    }
    return ::testing::AssertionSuccess();
}

// The whole row: `runs` from column 1, then blanks to column 80.
inline ::testing::AssertionResult RowIs(const Screen& screen, int row, std::initializer_list<Run> runs) {
    if (auto result = CellsAre(screen, row, 1, runs); !result) return result;
    int column = 1;
    for (const Run& run : runs) column += static_cast<int>(Utf8ToCp437(run.text).size());
    for (; column <= Screen::kColumns; ++column) {
        if (screen.At(row, column).code != ' ') {
            return ::testing::AssertionFailure() << "row " << row << " column " << column
                                                 << " should be blank\n  row: [" << screen.RowText(row) << "]";
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult RowIsBlank(const Screen& screen, int row) { return RowIs(screen, row, {}); }

// Every cell of the row is blank with background `background`.
inline ::testing::AssertionResult RowIsBlankOn(const Screen& screen, int row, PcColor background) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
        const Cell& cell = screen.At(row, column);
        if (cell.code != ' ' || cell.background != background) {
            return ::testing::AssertionFailure() << "row " << row << " column " << column << " is code "
                                                 << int(cell.code) << " on " << PcColorName(cell.background);
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace zelvoria::qa
