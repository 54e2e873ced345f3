/*
 * Reads facts off the emulated screen and drives the program through its options by typing a key,
 * waiting for what it should lead to, then typing the next. Routines with several stages stop at
 * the first wait that fails and return a failure that tells the stage, so a test shows where its
 * flow broke. Rows and columns count from 1. On success the program is left running at the screen
 * reached, for the caller to go on from.
 */
#include "option_steps.hpp"

#include <algorithm>

#include "option_screens.hpp"
#include "reflex_screens.hpp"

namespace zelvoria::e2e {

int CountGlyphs(const VtermScreen& screen, char32_t glyph, int firstRow, int lastRow) {
    int count = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 1; column <= screen.Columns(); ++column) {
            if (screen.CellAt(row, column).glyph == glyph) ++count;
        }
    }
    return count;
}

std::string CellText(const VtermScreen& screen, int row, int column, int length) {
    std::u32string text;
    for (int index = 0; index < length; ++index) text += screen.CellAt(row, column + index).glyph;
    return EncodeUtf8(text);
}

bool IsEmpty(const VtermScreen& screen) {
    for (int row = 1; row <= screen.Rows(); ++row) {
        for (int column = 1; column <= screen.Columns(); ++column) {
            const char32_t glyph = screen.CellAt(row, column).glyph;
            // A no-break space looks the same as a space, so a cell that holds one is blank too.
            if (glyph != U' ' && glyph != U'\u00A0') return false;
        }
    }
    return true;
}

bool IsTimeField(const std::string& text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Only the first digit may give way to a space: " 3.2500" and "12.0000" pass, while "3.2500"
    // fails with six characters. The size is tested first, which keeps the indexing after it in
    // range.
    if (text.size() != 7 || !(text[0] == ' ' || digit(text[0])) || !digit(text[1]) || text[2] != '.') {
        return false;
    }
    return std::all_of(text.begin() + 3, text.end(), digit);
}

// The hearing flow takes each glyph as 100 Hz, so 12 glyphs in these rows mean a limit of 1200 Hz.
int SweepGlyphs(const VtermScreen& screen) { return CountGlyphs(screen, U'▐', 12, 14); }

testing::AssertionResult SettlesOn(TerminalRun& run, const ExpectedScreen& expected,
                                   milliseconds deadline) {
    if (auto shown = run.WaitForScreen(expected, deadline); !shown) return shown;
    if (!run.WaitForQuiet()) return testing::AssertionFailure() << "output never stops";
    // A program that has ended is quiet as well, and its last screen could still match, so the
    // exit is checked before the final comparison.
    if (run.Session().Exit()) {
        return testing::AssertionFailure()
               << "the program ended: " << run.Session().Exit()->Describe();
    }
    // A second pending key could have moved the program on after the first match; this compares
    // what is shown now, with no time allowed for it to change.
    return run.WaitForScreen(expected, milliseconds(0));
}

testing::AssertionResult StartSweep(TerminalRun& run, int glyphs) {
    run.Type("2");
    if (auto shown = run.WaitForScreen(HearingInstructionsScreen()); !shown) {
        return testing::AssertionFailure() << "hearing instructions: " << shown.message();
    }
    run.Type("a");
    if (auto shown = run.WaitForScreen(HearingStartScreen()); !shown) {
        return testing::AssertionFailure() << "hearing start prompt: " << shown.message();
    }
    run.Type("b");
    // Each step's tone lasts two ticks, so the bar gains about nine glyphs a second.
    const milliseconds deadline = kDeadline + milliseconds(150 * glyphs);
    // The bar keeps growing between checks, so the count may jump past the number asked for; hence
    // "at least". For 12 glyphs the deadline is kDeadline plus 1800 ms.
    if (!run.WaitUntil([&] { return SweepGlyphs(run.Screen()) >= glyphs; }, deadline)) {
        return testing::AssertionFailure()
               << "fewer than " << glyphs << " sweep glyphs:\n" << run.Screen().Dump();
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult ReachEyeChartInAnyColours(TerminalRun& run) {
    if (!run.WaitUntil([&] { return run.Screen().RowText(7).find("IMPORTANTE") != std::string::npos; })) {
        return testing::AssertionFailure() << "no notice:\n" << run.Screen().Dump();
    }
    run.Type(" ");
    if (!run.WaitForQuiet()) return testing::AssertionFailure() << "the menu never settles";
    run.Type("3");
    if (!run.WaitForQuiet()) return testing::AssertionFailure() << "the instructions never settle";
    run.Type(" ");
    // One cell is enough to tell that the chart has begun to appear; the wait for quiet below lets
    // the rest of it arrive.
    if (!run.WaitUntil([&] { return !run.Screen().CellAt(1, 1).defaultColours; })) {
        return testing::AssertionFailure() << "no chart:\n" << run.Screen().Dump();
    }
    if (!run.WaitForQuiet()) return testing::AssertionFailure() << "the chart never settles";
    return testing::AssertionSuccess();
}

// Returns as soon as the ready screen matches, without waiting for quiet, because that screen
// lasts only for a pause and the caller needs to be there for the first trial.
testing::AssertionResult StartReflexRun(TerminalRun& run) {
    run.Type("1");
    if (auto shown = run.WaitForScreen(ReflexInstructionsScreen()); !shown) {
        return testing::AssertionFailure() << "reflex instructions: " << shown.message();
    }
    run.Type("a");
    if (auto shown = run.WaitForScreen(ReflexStartScreen()); !shown) {
        return testing::AssertionFailure() << "reflex start prompt: " << shown.message();
    }
    run.Type("b");
    if (auto shown = run.WaitForScreen(ReadyScreen()); !shown) {
        return testing::AssertionFailure() << "ready: " << shown.message();
    }
    return testing::AssertionSuccess();
}

}  // namespace zelvoria::e2e
