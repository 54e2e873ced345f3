/*
 * Compares the cells a screen description asks for with the cells the emulated terminal shows, and
 * words each mismatch for a failure message. Full and partial comparisons both judge a cell
 * through CellDifference, where an empty string means a match, so they follow the same rules.
 * Shown colours are RGB values and are reduced to the nearest PC colour before they are compared.
 * Nothing is kept between calls.
 */
#include "terminal_differences.hpp"

namespace zelvoria::e2e {

namespace {

// A no-break space counts as blank too, yet CellDifference still reports one shown where a plain
// space is wanted.
bool IsBlank(char32_t glyph) { return glyph == U' ' || glyph == U'\u00A0'; }

std::string Colour(PcColor colour) {
    return std::to_string(Number(colour)) + " " + std::string(PcColorName(colour));
}

// Gives the RGB value as well as the PC colour it was matched to, so a message shows how the shade
// was judged.
std::string Colour(Rgb shown) {
    return RgbText(shown) + "=" + Colour(NearestPcColor(shown));
}

// What differs between the cell described and the cell shown, or nothing.
std::string CellDifference(const ExpectedCell& want, const ScreenCell& got) {
    // Taken from the wanted glyph: where a space is wanted, foreground and blink are skipped but
    // the background still counts.
    const bool blank = IsBlank(want.glyph);
    std::string what;
    if (got.glyph != want.glyph) {
        what += " glyph " + QuotedGlyph(want.glyph) + " shown " + QuotedGlyph(got.glyph) + ";";
    }
    if (NearestPcColor(got.background) != want.background) {
        what += " background " + Colour(want.background) + " shown " +
                Colour(got.background) + ";";
    }
    if (!blank && NearestPcColor(got.foreground) != want.foreground) {
        what += " foreground " + Colour(want.foreground) + " shown " +
                Colour(got.foreground) + ";";
    }
    if (!blank && got.blink != want.blink) {
        what += want.blink ? " not blinking;" : " blinking;";
    }
    return what;
}

}  // namespace

std::vector<std::string> Differences(const ExpectedScreen& expected, const VtermScreen& shown,
                                     std::size_t limit) {
    std::vector<std::string> differences;
    // A smaller window lacks some of the cells to compare, so its size is the only difference
    // reported.
    if (shown.Rows() < ExpectedScreen::kRows || shown.Columns() < ExpectedScreen::kColumns) {
        differences.push_back("the window is only " + std::to_string(shown.Columns()) + "x" +
                              std::to_string(shown.Rows()));
        return differences;
    }
    // In a larger window the screen sits in the top-left corner and the rest stays empty.
    for (int row = 1; row <= shown.Rows(); ++row) {
        for (int column = 1; column <= shown.Columns(); ++column) {
            if (row <= ExpectedScreen::kRows && column <= ExpectedScreen::kColumns) continue;
            const char32_t glyph = shown.CellAt(row, column).glyph;
            // Stray glyphs draw on the same limit as the cells compared below.
            if (IsBlank(glyph) || differences.size() >= limit) continue;
            differences.push_back("row " + std::to_string(row) + " col " +
                                  std::to_string(column) + ": outside the screen, shown " +
                                  QuotedGlyph(glyph) + ";");
        }
    }
    for (int row = 1; row <= ExpectedScreen::kRows; ++row) {
        for (int column = 1; column <= ExpectedScreen::kColumns; ++column) {
            const std::string what = CellDifference(expected.At(row, column), shown.CellAt(row, column));
            if (what.empty()) continue;
            // Tested only when a further cell differs: with a limit of 12 and no strays, twelve
            // bad cells give twelve lines, and a thirteenth adds the dots.
            if (differences.size() == limit) {
                differences.push_back("...");
                return differences;
            }
            differences.push_back("row " + std::to_string(row) + " col " +
                                  std::to_string(column) + ":" + what);
        }
    }
    return differences;
}

bool ShowsCells(const VtermScreen& shown, const ExpectedScreen& expected, int row, int column, int length) {
    if (shown.Rows() < ExpectedScreen::kRows || shown.Columns() < ExpectedScreen::kColumns) return false;
    // The run is not clipped to the row: column 10 with length 3 reads columns 10, 11 and 12.
    for (int index = column; index < column + length; ++index) {
        if (!CellDifference(expected.At(row, index), shown.CellAt(row, index)).empty()) return false;
    }
    return true;
}

}  // namespace zelvoria::e2e
