#pragma once
// A whole screen as it should look: every cell's glyph and PC colours, and where the cursor
// stands, built from rows of text runs. The one description of each screen the test suite has:
// the unit tests compare it with the screen model, the end-to-end tests with the terminal.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/pc_color.hpp"

namespace zelvoria::qa {

struct ExpectedCell {
    char32_t glyph = U' ';
    PcColor foreground = PcColor::LightGrey;
    PcColor background = PcColor::Black;
    bool blink = false;
    // Written by a text run (or cleared in a foreground the description names), so its foreground
    // is part of the expectation even on a blank (a terminal cannot show it; the screen model
    // can). Cells left as cleared carry none.
    bool written = false;
};

// A row's text from column 1, for the screens written as a table of rows in one colour.
struct TextRow {
    int row;
    const char* text;
};

struct CursorPlace {
    int row;
    int column;
};

class ExpectedScreen {
public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

    class RowWriter {
    public:
        // The text's characters at the next columns, in these colours, given as the program sets
        // them: a bright background shows as 8 less.
        RowWriter& Text(std::string_view utf8, PcColor foreground, PcColor background = PcColor::Black);
        RowWriter& Spaces(int count, PcColor foreground, PcColor background = PcColor::Black);

    private:
        friend class ExpectedScreen;
        RowWriter(ExpectedScreen& screen, int row, int column) : screen_(screen), row_(row), column_(column) {}
        ExpectedScreen& screen_;
        int row_;
        int column_;
    };

    // A cleared screen: blanks on the given background, and in `clearedForeground` when the
    // description names the pen the screen was cleared with.
    explicit ExpectedScreen(PcColor background = PcColor::Black,
                            std::optional<PcColor> clearedForeground = std::nullopt);

    // Writes a row from `column` on.
    RowWriter Row(int row, int column = 1) { return RowWriter(*this, row, column); }
    // Each row's text from column 1, all in these colours.
    ExpectedScreen& Rows(std::span<const TextRow> rows, PcColor foreground,
                         PcColor background = PcColor::Black);
    // The cursor stands here (unset: wherever it may be).
    ExpectedScreen& CursorAt(int row, int column);

    const ExpectedCell& At(int row, int column) const;
    std::optional<CursorPlace> Cursor() const { return cursor_; }

private:
    ExpectedCell& Cell(int row, int column);
    std::vector<ExpectedCell> cells_;
    std::optional<CursorPlace> cursor_;
};

}  // namespace zelvoria::qa
