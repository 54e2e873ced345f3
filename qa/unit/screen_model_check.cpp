/*
 * Compares a described screen with the screen model cell by cell and turns the outcome into a test
 * result. Differences walks the rows from the top left, gathers what is wrong with each cell into
 * one line, and checks the cursor last. ScreenIs passes when that list is empty and otherwise
 * prints it above a dump of the screen as shown. Nothing is kept between calls.
 */
#include "screen_model_check.hpp"

#include "console/cp437.hpp"
#include <cstdio>

#include "utf8.hpp"

namespace zelvoria::qa {

namespace {

std::string Colour(PcColor colour) { return std::string(PcColorName(colour)); }

std::string Place(int row, int column) {
    return "row " + std::to_string(row) + " col " + std::to_string(column);
}

}  // namespace

std::vector<std::string> Differences(const ExpectedScreen& expected, const Screen& shown,
                                     std::size_t limit) {
    std::vector<std::string> differences;
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const ExpectedCell& want = expected.At(row, column);
            const Cell& got = shown.At(row, column);
            // The model holds code page 437 bytes and the description Unicode, so the byte is
            // converted before the two are compared.
            const char32_t glyph = Cp437ToUnicode(got.code);
            std::string what;
            if (glyph != want.glyph) what += " glyph " + QuotedGlyph(want.glyph) + " shown " + QuotedGlyph(glyph) + ";";
            if (got.background != want.background) {
                what += " background " + Colour(want.background) + " shown " + Colour(got.background) + ";";
            }
            // A blank the description never wrote has no visible ink, so its foreground and
            // blinking are not compared; its background still is.
            const bool blankAsCleared = !want.written && want.glyph == U' ';
            if (!blankAsCleared && got.foreground != want.foreground) {
                what += " foreground " + Colour(want.foreground) + " shown " + Colour(got.foreground) + ";";
            }
            if (!blankAsCleared && got.blink != want.blink) what += want.blink ? " not blinking;" : " blinking;";
            if (what.empty()) continue;
            // Tested only once a further cell differs: with limit 12, twelve differing cells give
            // twelve lines, while a thirteenth adds "..." and ends the search, leaving the cursor
            // unchecked.
            if (differences.size() == limit) {
                differences.push_back("...");
                return differences;
            }
            differences.push_back(Place(row, column) + ":" + what);
        }
    }
    if (const auto cursor = expected.Cursor();
        cursor && (cursor->row != shown.CursorRow() || cursor->column != shown.CursorColumn())) {
        differences.push_back("cursor expected at " + Place(cursor->row, cursor->column) + ", found at " +
                              Place(shown.CursorRow(), shown.CursorColumn()));
    }
    return differences;
}

::testing::AssertionResult ScreenIs(const Screen& shown, const ExpectedScreen& expected) {
    const std::vector<std::string> differences = Differences(expected, shown);
    if (differences.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (const std::string& line : differences) failure << "\n  " << line;
    failure << "\n  shown:";
    for (int row = 1; row <= Screen::kRows; ++row) {
        char number[8];
        std::snprintf(number, sizeof number, "%2d|", row);
        failure << "\n  " << number << shown.RowText(row) << "|";
    }
    return failure;
}

}  // namespace zelvoria::qa
