// The writing rules of the text screen: wrapping, line ends, scrolling, colours.

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "expected_screen.hpp"
#include "screen_model_check.hpp"

namespace zelvoria {
namespace {

using qa::ExpectedScreen;
using qa::ScreenIs;

// Converting first gives one byte per glyph, so text lengths count columns.
void Write(Screen& screen, std::string_view text) { screen.WriteText(Utf8ToCp437(text)); }

TEST(Screen, EightyCharactersThenNewLineLandTwoRowsDownLeavingTheRowBetweenUntouched) {
    Screen screen;
    Write(screen, "x");  // row 2 must keep what it had
    screen.Locate(2, 1);
    Write(screen, "untouched");
    screen.Locate(1, 1);
    Write(screen, std::string(80, 'a'));
    EXPECT_EQ(screen.CursorRow(), 2);
    EXPECT_EQ(screen.CursorColumn(), 1);
    // The eightieth character has already moved the cursor to row 2, so this line end leads on to
    // row 3 and must not erase row 2.
    screen.NewLine();
    ExpectedScreen expected;
    expected.Row(1).Text(std::string(80, 'a'), PcColor::LightGrey);
    expected.Row(2).Text("untouched", PcColor::LightGrey);
    EXPECT_TRUE(ScreenIs(screen, expected.CursorAt(3, 1)));
}

// From row 6 the written code moves to row 7 and NewLine to row 8; a code that drew a glyph or
// moved nowhere would show in the cells or the cursor.
TEST(Screen, CodesTenAndThirteenActAsLineEndsAndWriteNothing) {
    for (const char* lineEnd : {"\n", "\r"}) {
        Screen screen;
        screen.Locate(6, 5);
        Write(screen, lineEnd);
        screen.NewLine();
        EXPECT_TRUE(ScreenIs(screen, ExpectedScreen().CursorAt(8, 1))) << int(lineEnd[0]);
    }
}

TEST(Screen, TextThatWouldPassColumnEightyStartsOnTheNextRow) {
    Screen screen;
    screen.Locate(3, 75);
    Write(screen, "123456");  // would end at 80: stays
    EXPECT_EQ(screen.CursorRow(), 4);
    screen.Locate(5, 76);
    Write(screen, "123456");  // would end at 81: moves first
    ExpectedScreen expected;
    expected.Row(3, 75).Text("123456", PcColor::LightGrey);
    // The text moves as a whole, so row 5 keeps none of it, and six characters from column 1 leave
    // the cursor at column 7.
    expected.Row(6).Text("123456", PcColor::LightGrey);
    EXPECT_TRUE(ScreenIs(screen, expected.CursorAt(6, 7)));
}

TEST(Screen, LineEndsFromRowsTwentyFourAndTwentyFiveScrollRowsOneToTwentyFourOnly) {
    for (int fromRow : {24, 25}) {
        Screen screen;
        for (int row = 1; row <= 25; ++row) {
            screen.Locate(row, 1);
            Write(screen, "row" + std::to_string(row));
        }
        // Changed only after the rows are written, so that the row scrolled in can be told from
        // the light grey ones.
        screen.SetColor(PcColor::Yellow, PcColor::Blue);
        screen.Locate(fromRow, 10);
        screen.NewLine();
        // Each of rows 1 to 23 holds the row below it; row 24 comes in blank in the pen in force.
        ExpectedScreen expected;
        for (int row = 1; row <= 23; ++row) {
            expected.Row(row).Text("row" + std::to_string(row + 1), PcColor::LightGrey);
        }
        expected.Row(24).Spaces(80, PcColor::Yellow, PcColor::Blue);
        // Row 25 is outside the scrolled area, yet a line end made on it still puts the cursor on
        // row 24.
        expected.Row(25).Text("row25", PcColor::LightGrey);
        EXPECT_TRUE(ScreenIs(screen, expected.CursorAt(24, 1))) << fromRow;
    }
}

TEST(Screen, WritingColumnEightyOfRowTwentyFourScrollsAtOnce) {
    Screen screen;
    screen.Locate(24, 80);
    Write(screen, "z");
    // Filling the last column is enough to scroll, with no further character or line end: the "z"
    // is found one row up.
    ExpectedScreen expected;
    expected.Row(23, 80).Text("z", PcColor::LightGrey);
    EXPECT_TRUE(ScreenIs(screen, expected.CursorAt(24, 1)));
}

TEST(Screen, ClearUsesTheColoursInForceAndHomesTheCursor) {
    Screen screen;
    screen.Locate(9, 9);
    screen.SetColor(PcColor::Black, PcColor::LightGrey);
    screen.Clear();
    // ExpectedScreen takes the background first, the reverse of SetColor.
    EXPECT_TRUE(ScreenIs(screen, ExpectedScreen(PcColor::LightGrey, PcColor::Black).CursorAt(1, 1)));
}

TEST(Screen, ForegroundsFromSixteenBlinkAndBrightBackgroundsShowDark) {
    Screen screen;
    // 30 is 16 for blinking plus 14, yellow; background 12, light red, loses its 8 for brightness
    // and becomes 4, red.
    screen.SetColor(ForegroundNumbered(16 + 14), PcColorNumbered(12));
    Write(screen, "a");
    const Cell& cell = screen.At(1, 1);
    EXPECT_EQ(cell.foreground, PcColor::Yellow);
    EXPECT_TRUE(cell.blink);
    EXPECT_EQ(cell.background, PcColor::Red);
}

TEST(Screen, CodeTwoFiftyFiveIsKeptAsSuchAndShownAsNoBreakSpace) {
    Screen screen;
    Write(screen, "a\u00a0b");
    EXPECT_EQ(screen.At(1, 2).code, 255);
    // The no-break space takes two bytes in UTF-8, so the three cells fill four bytes of the row
    // text.
    EXPECT_EQ(screen.RowText(1).substr(0, 4), "a\u00a0b");
}

}  // namespace
}  // namespace zelvoria
