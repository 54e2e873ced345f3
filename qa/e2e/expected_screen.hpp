#pragma once
// A whole screen as it should look: every cell's glyph and PC colours, built from rows of text
// runs, and the comparison of it with what the emulator shows.

#include <string>
#include <string_view>
#include <vector>

#include "pc_colors.hpp"
#include "vterm_screen.hpp"

namespace zelvoria::e2e {

struct ExpectedCell {
    char32_t glyph = U' ';
    PcColor foreground = PcColor::LightGrey;  // not compared on blank cells, where it cannot be seen
    PcColor background = PcColor::Black;
    bool blink = false;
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
        RowWriter(ExpectedScreen& screen, int row) : screen_(screen), row_(row) {}
        ExpectedScreen& screen_;
        int row_;
        int column_ = 1;
    };

    // A cleared screen: blanks on the given background.
    explicit ExpectedScreen(PcColor background = PcColor::Black);

    // Writes a row from column 1 on.
    RowWriter Row(int row) { return RowWriter(*this, row); }
    const ExpectedCell& At(int row, int column) const;

private:
    ExpectedCell& Cell(int row, int column);
    std::vector<ExpectedCell> cells_;
};

// One line per differing cell (the first `limit` of them): "row R col C: expected ..., shown ...".
// A window larger than the screen must show it in its top-left corner and nothing elsewhere.
std::vector<std::string> Differences(const ExpectedScreen& expected, const VtermScreen& shown,
                                     std::size_t limit = 12);

}  // namespace zelvoria::e2e
