/*
 * Holds the text screen's cells, cursor and pen together as text is written. WriteText picks the
 * line ends and passes other codes to Put, which stores one cell and advances the cursor; wrapping
 * and scrolling both happen in NewLine. Put indexes the grid straight from the cursor, so Locate
 * needs a row of 1 to 25 and a column of 1 to 80.
 */
#include "console/screen.hpp"

#include "console/cp437.hpp"

namespace zelvoria {

void Screen::Clear() {
    Cell blank = pen_;
    blank.code = ' ';
    cells_.fill(blank);
    cursorRow_ = 1;
    cursorColumn_ = 1;
    ++version_;
}

void Screen::SetColor(Foreground foreground, PcColor background) {
    pen_.foreground = foreground.color;
    pen_.blink = foreground.blinking;
    pen_.background = PcColorNumbered(Number(background) & 7);
}

void Screen::Locate(int row, int column) {
    cursorRow_ = row;
    cursorColumn_ = column;
}

void Screen::WriteText(std::span<const std::uint8_t> codes) {
    // A text that would pass column 80 starts on the next row instead.
    if (cursorColumn_ + static_cast<int>(codes.size()) - 1 > kColumns) NewLine();
    for (std::uint8_t code : codes) {
        // Each of the two codes ends a line, so a 13, 10 pair moves down twice.
        if (code == 10 || code == 13) {
            NewLine();
        } else {
            Put(code);
        }
    }
}

void Screen::Put(std::uint8_t code) {
    Cell cell = pen_;
    cell.code = code;
    cells_[Index(cursorRow_, cursorColumn_)] = cell;
    ++version_;
    if (cursorColumn_ == kColumns) {
        NewLine();
    } else {
        ++cursorColumn_;
    }
}

void Screen::NewLine() {
    cursorColumn_ = 1;
    // Rows 1 to 23 just step down; no cell changes, so the version stays as it is.
    if (cursorRow_ < kRows - 1) {
        ++cursorRow_;
        return;
    }
    // From row 24 or 25 the rows 1 to 24 scroll up; row 25 never moves.
    constexpr int kScrollingRows = kRows - 1;
    // Top to bottom, so each row is copied up before it is overwritten.
    for (int row = 1; row < kScrollingRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            cells_[Index(row, column)] = cells_[Index(row + 1, column)];
        }
    }
    Cell blank = pen_;
    blank.code = ' ';
    for (int column = 1; column <= kColumns; ++column) cells_[Index(kScrollingRows, column)] = blank;
    cursorRow_ = kScrollingRows;
    ++version_;
}

std::string Screen::RowText(int row) const {
    std::string text;
    for (int column = 1; column <= kColumns; ++column) AppendUtf8(text, Cp437ToUnicode(At(row, column).code));
    return text;
}

}  // namespace zelvoria
