// The writing rules of the text screen: wrapping, line ends, scrolling, colours.

#include <gtest/gtest.h>

#include "console/cp437.hpp"
#include "console/screen.hpp"
#include "screen_expectations.hpp"

namespace zelvoria {
namespace {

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
    screen.NewLine();
    EXPECT_EQ(screen.CursorRow(), 3);
    EXPECT_TRUE(qa::RowIs(screen, 2, {{"untouched", PcColor::LightGrey, PcColor::Black}}));
}

TEST(Screen, CodesTenAndThirteenActAsLineEndsAndWriteNothing) {
    for (const char* lineEnd : {"\n", "\r"}) {
        Screen screen;
        screen.Locate(6, 5);
        Write(screen, lineEnd);
        screen.NewLine();
        EXPECT_EQ(screen.CursorRow(), 8) << int(lineEnd[0]);
        EXPECT_EQ(screen.CursorColumn(), 1);
        EXPECT_TRUE(qa::RowIsBlank(screen, 6));
        EXPECT_TRUE(qa::RowIsBlank(screen, 7));
    }
}

TEST(Screen, TextThatWouldPassColumnEightyStartsOnTheNextRow) {
    Screen screen;
    screen.Locate(3, 75);
    Write(screen, "123456");  // would end at 80: stays
    EXPECT_EQ(screen.CursorRow(), 4);
    EXPECT_TRUE(qa::CellsAre(screen, 3, 75, {{"123456", PcColor::LightGrey, PcColor::Black}}));
    screen.Locate(5, 76);
    Write(screen, "123456");  // would end at 81: moves first
    EXPECT_TRUE(qa::RowIsBlank(screen, 5));
    EXPECT_TRUE(qa::RowIs(screen, 6, {{"123456", PcColor::LightGrey, PcColor::Black}}));
    EXPECT_EQ(screen.CursorColumn(), 7);
}

TEST(Screen, LineEndsFromRowsTwentyFourAndTwentyFiveScrollRowsOneToTwentyFourOnly) {
    for (int fromRow : {24, 25}) {
        Screen screen;
        for (int row = 1; row <= 25; ++row) {
            screen.Locate(row, 1);
            Write(screen, "row" + std::to_string(row));
        }
        screen.SetColor(PcColor::Yellow, PcColor::Blue);
        screen.Locate(fromRow, 10);
        screen.NewLine();
        EXPECT_EQ(screen.CursorRow(), 24) << fromRow;
        EXPECT_EQ(screen.CursorColumn(), 1);
        EXPECT_TRUE(qa::RowIs(screen, 1, {{"row2", PcColor::LightGrey, PcColor::Black}}));
        EXPECT_TRUE(qa::RowIs(screen, 23, {{"row24", PcColor::LightGrey, PcColor::Black}}));
        EXPECT_TRUE(qa::RowIsBlankOn(screen, 24, PcColor::Blue));
        EXPECT_TRUE(qa::RowIs(screen, 25, {{"row25", PcColor::LightGrey, PcColor::Black}}));
    }
}

TEST(Screen, WritingColumnEightyOfRowTwentyFourScrollsAtOnce) {
    Screen screen;
    screen.Locate(24, 80);
    Write(screen, "z");
    EXPECT_EQ(screen.CursorRow(), 24);
    EXPECT_TRUE(qa::CellsAre(screen, 23, 80, {{"z", PcColor::LightGrey, PcColor::Black}}));
}

TEST(Screen, ClearUsesTheColoursInForceAndHomesTheCursor) {
    Screen screen;
    screen.Locate(9, 9);
    screen.SetColor(PcColor::Black, PcColor::LightGrey);
    screen.Clear();
    EXPECT_EQ(screen.CursorRow(), 1);
    EXPECT_EQ(screen.CursorColumn(), 1);
    for (int row = 1; row <= 25; ++row) EXPECT_TRUE(qa::RowIsBlankOn(screen, row, PcColor::LightGrey));
}

TEST(Screen, ForegroundsFromSixteenBlinkAndBrightBackgroundsShowDark) {
    Screen screen;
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
    EXPECT_EQ(screen.RowText(1).substr(0, 4), "a\u00a0b");
}

}  // namespace
}  // namespace zelvoria
