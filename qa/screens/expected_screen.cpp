/*
 * Builds the grid of cells that a test compares a screen with. The constructor fills the grid as
 * cleared; a row writer then lays coloured runs from left to right, moving its own column on with
 * each glyph, and a later run replaces what an earlier one put in the same cells. Writing and
 * reading go through one bounds-checked lookup, so text that does not fit throws instead of
 * wrapping.
 */
#include "expected_screen.hpp"

#include <stdexcept>
#include <string>

#include "utf8.hpp"

namespace zelvoria::qa {

namespace {

// A bright background shows as its dark form, 8 less.
PcColor AsBackground(PcColor colour) { return PcColorNumbered(Number(colour) & 7); }

}  // namespace

ExpectedScreen::RowWriter& ExpectedScreen::RowWriter::Text(std::string_view utf8,
                                                           PcColor foreground, PcColor background) {
    // Background 15 is stored as 7. The blank only holds the place of the glyph set in the loop.
    const ExpectedCell pen{U' ', foreground, AsBackground(background), false, true};
    for (char32_t glyph : DecodeUtf8(utf8)) {
        ExpectedCell& cell = screen_.Cell(row_, column_++);
        cell = pen;
        cell.glyph = glyph;
    }
    return *this;
}

ExpectedScreen::RowWriter& ExpectedScreen::RowWriter::Spaces(int count, PcColor foreground,
                                                             PcColor background) {
    return Text(std::string(static_cast<std::size_t>(count), ' '), foreground, background);
}

ExpectedScreen::ExpectedScreen(PcColor background, std::optional<PcColor> clearedForeground)
    : cells_(kRows * kColumns, ExpectedCell{U' ', clearedForeground.value_or(PcColor::LightGrey),
                                            background, false, clearedForeground.has_value()}) {}

ExpectedScreen& ExpectedScreen::Rows(std::span<const TextRow> rows, PcColor foreground,
                                     PcColor background) {
    for (const TextRow& row : rows) Row(row.row).Text(row.text, foreground, background);
    return *this;
}

ExpectedScreen& ExpectedScreen::CursorAt(int row, int column) {
    cursor_ = CursorPlace{row, column};
    return *this;
}

ExpectedCell& ExpectedScreen::Cell(int row, int column) {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) {
        throw std::out_of_range("expected text runs past the screen at row " +
                                std::to_string(row));
    }
    // Rows and columns count from 1: row 2, column 1 is index 80.
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
}

const ExpectedCell& ExpectedScreen::At(int row, int column) const {
    // Cell changes nothing itself, so the cast only lets both forms share one bounds check.
    return const_cast<ExpectedScreen&>(*this).Cell(row, column);
}

}  // namespace zelvoria::qa
