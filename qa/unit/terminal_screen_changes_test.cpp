/*
 * Checks which stretches of cells count as changed between two snapshots of a text screen. Each
 * case writes a base word on a fresh screen, takes a snapshot, alters the same screen and gives
 * both snapshots to ChangedRuns. Expected runs hold row, first column and length, with rows and
 * columns counted from 1.
 */
#include "console/terminal/screen_changes.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zelvoria {
namespace {

void Write(Screen& screen, int row, int column, const std::string& text) {
    screen.Locate(row, column);
    screen.WriteText(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(TerminalScreenChanges, NothingShownYetMeansEveryRowWhole) {
    const std::vector<CellRun> runs = ChangedRuns(nullptr, CellsOf(Screen{}));
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(Screen::kRows));
    for (int row = 1; row <= Screen::kRows; ++row) {
        EXPECT_EQ(runs[static_cast<std::size_t>(row - 1)], (CellRun{row, 1, Screen::kColumns}));
    }
}

// Over "menu" at column 10, "mama" keeps only the m, giving one run of 3 from column 11; "xex"
// keeps the e, which splits the change into columns 10 and 12.
TEST(TerminalScreenChanges, OnlyTheStretchesThatDiffer) {
    const struct {
        const char* name;
        std::function<void(Screen&)> change;
        std::vector<CellRun> runs;
    } cases[] = {
        {"the same text again", [](Screen& s) { Write(s, 5, 10, "menu"); }, {}},
        {"one cell", [](Screen& s) { Write(s, 5, 11, "a"); }, {{5, 11, 1}}},
        {"a word whose first letter stays", [](Screen& s) { Write(s, 5, 10, "mama"); }, {{5, 11, 3}}},
        {"two stretches in a row", [](Screen& s) { Write(s, 5, 10, "xex"); }, {{5, 10, 1}, {5, 12, 1}}},
        {"colour alone", [](Screen& s) { s.SetColor(PcColor::Yellow, PcColor::Blue); Write(s, 5, 10, "me"); }, {{5, 10, 2}}},
        {"blink alone", [](Screen& s) { s.SetColor(Blinking(PcColor::LightGrey), PcColor::Black); Write(s, 5, 13, "u"); }, {{5, 13, 1}}},
        {"last column and the next row's first stay apart", [](Screen& s) { Write(s, 7, 80, "z"); Write(s, 8, 1, "z"); },
         {{7, 80, 1}, {8, 1, 1}}},
        {"the bottom row", [](Screen& s) { Write(s, 25, 1, "q"); }, {{25, 1, 1}}},
    };
    for (const auto& c : cases) {
        Screen screen;
        Write(screen, 5, 10, "menu");
        // Taken before the change, which draws on this same screen and would leave nothing to
        // compare with.
        const ScreenCells shown = CellsOf(screen);
        c.change(screen);
        EXPECT_EQ(ChangedRuns(&shown, CellsOf(screen)), c.runs) << c.name;
    }
}

}  // namespace
}  // namespace zelvoria
