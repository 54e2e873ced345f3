#pragma once
// The 80x25 text screen as the program sees it: cells of code page 437 codes and colours, the
// cursor and the colours in force, and the writing rules (wrapping, line ends, scrolling of rows
// 1 to 24 only). Pure data: nothing here touches a terminal.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "console/pc_color.hpp"

namespace zelvoria {

struct Cell {
    std::uint8_t code = ' ';
    PcColor foreground = PcColor::LightGrey;
    PcColor background = PcColor::Black;  // one of the first 8
    bool blink = false;

    friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

    // Rows and columns count from 1.
    const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
    int CursorRow() const { return cursorRow_; }
    int CursorColumn() const { return cursorColumn_; }
    // The colours in force, as they will be written.
    Cell Pen() const { return pen_; }

    // Grows by one on every change of a cell, so a renderer can skip an unchanged screen.
    std::uint64_t Version() const { return version_; }

    void Clear();
    // A bright background (DarkGrey to White) shows as its dark form, 8 less.
    void SetColor(Foreground foreground, PcColor background);
    void Locate(int row, int column);
    // Writes codes as a text: a line end first when the text would pass column 80, codes 10 and
    // 13 act as line ends, every other code is drawn; writing column 80 ends the line.
    void WriteText(std::span<const std::uint8_t> codes);
    void NewLine();

    // The row as UTF-8, each cell's glyph (code 255 as a no-break space): for tests and tools.
    std::string RowText(int row) const;

private:
    static std::size_t Index(int row, int column) {
        return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
    }
    void Put(std::uint8_t code);

    std::array<Cell, kRows * kColumns> cells_{};
    Cell pen_{};
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    std::uint64_t version_ = 0;
};

}  // namespace zelvoria
