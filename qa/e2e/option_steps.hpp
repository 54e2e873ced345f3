#pragma once
// Steps and readings that the flows through the options share.

#include <gtest/gtest.h>

#include <string>

#include "terminal_run.hpp"

namespace zelvoria::e2e {

// How many cells of rows firstRow to lastRow show this glyph.
int CountGlyphs(const VtermScreen& screen, char32_t glyph, int firstRow, int lastRow);
// The text of `length` cells from (row, column).
std::string CellText(const VtermScreen& screen, int row, int column, int length);
// Every cell blank.
bool IsEmpty(const VtermScreen& screen);

// A time as the reflex test shows it: a 7-character "##.####" field.
bool IsTimeField(const std::string& text);

// The bar glyphs the hearing sweep has written so far.
int SweepGlyphs(const VtermScreen& screen);

// The screen appears exactly, the program then writes nothing more (it waits), and the screen is
// still exactly that: the key that led here was used up once, and nothing else was pending.
testing::AssertionResult SettlesOn(TerminalRun& run, const ExpectedScreen& expected,
                                   milliseconds deadline = kDeadline);

// From the menu: "2", its instructions, a key, the start prompt, a key, and the sweep running with
// at least `glyphs` bar glyphs on the screen.
testing::AssertionResult StartSweep(TerminalRun& run, int glyphs);

// From the start, in whatever colours the terminal shows them: the notice (told by its text), a
// key, the menu, "3", the instructions, a key, and the eye chart (told by the colour it gives
// every cell).
testing::AssertionResult ReachEyeChartInAnyColours(TerminalRun& run);

// From the menu: "1", its instructions, a key, the start prompt, a key, and "¿ PREPARADO ?" shown
// for the pause before the first trial.
testing::AssertionResult StartReflexRun(TerminalRun& run);

// The results table grows its bar one glyph a tick (80 glyphs take 4.4 s): long enough for any
// bar, short against the suite's timeout.
inline constexpr milliseconds kTableDeadline{6000};
// The results table refuses for 2 s and then the menu comes back.
inline constexpr milliseconds kRefusalDeadline{4000};

}  // namespace zelvoria::e2e
