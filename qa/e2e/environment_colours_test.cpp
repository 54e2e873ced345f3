// Terminals that show more colours than the description TERM names, and say so in their
// environment (Debian's xterm sets TERM=xterm, a description of 8 colours, and XTERM_VERSION):
// the PC colours, the eye chart's grey among them, where the terminal can show them.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "option_steps.hpp"
#include "program_steps.hpp"

namespace zelvoria::e2e {
namespace {

std::string Given(const ColourGiven& given, Rgb shown) {
    switch (given.kind) {
    case ColourGiven::Kind::Default: return "the terminal's own";
    case ColourGiven::Kind::Palette: return "palette " + std::to_string(given.paletteIndex) + " " + RgbText(shown);
    case ColourGiven::Kind::Rgb: return RgbText(shown);
    }
    return {};
}

// A colour given as the PC's own value, or as the xterm 256-colour palette's entry nearest it:
// never one of the 16 ANSI colours, which the terminal's theme sets.
bool IsPcColour(const ColourGiven& given, Rgb shown, PcColor colour) {
    switch (given.kind) {
    case ColourGiven::Kind::Rgb: return NearestPcColor(shown) == colour;
    case ColourGiven::Kind::Palette: return given.paletteIndex >= 16 && NearestPcColor(shown) == colour;
    case ColourGiven::Kind::Default: return false;
    }
    return false;
}

// The chart's grey exactly: the PC's value itself, or the palette entry the program takes for it.
bool IsPcGrey(const ColourGiven& given, Rgb shown) {
    return IsPcColour(given, shown, PcColor::LightGrey) &&
           (given.kind == ColourGiven::Kind::Palette || shown == kPcPalette[Number(PcColor::LightGrey)]);
}

bool IsAnsiColour(const ColourGiven& given, int index) {
    return given.kind == ColourGiven::Kind::Palette && given.paletteIndex == index;
}

// Every cell of the chart is black on light grey: in the PC's colours, or in the 8 ANSI colours
// (grey is ANSI white, 7, and black ANSI black, 0) where the terminal is not known to show more.
testing::AssertionResult ChartInColours(const VtermScreen& screen, bool pcColours) {
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const ScreenCell cell = screen.CellAt(row, column);
            const bool blank = cell.glyph == U' ' || cell.glyph == U'\u00A0';
            const bool background = pcColours ? IsPcGrey(cell.backgroundGiven, cell.background)
                                              : IsAnsiColour(cell.backgroundGiven, 7);
            const bool foreground = blank || (pcColours ? IsPcColour(cell.foregroundGiven, cell.foreground, PcColor::Black)
                                                        : IsAnsiColour(cell.foregroundGiven, 0));
            if (!background || !foreground) {
                return testing::AssertionFailure()
                       << "cell " << row << "," << column << ": background " << Given(cell.backgroundGiven, cell.background)
                       << ", foreground " << Given(cell.foregroundGiven, cell.foreground) << "\n"
                       << screen.Dump();
            }
        }
    }
    return testing::AssertionSuccess();
}

struct ColourCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
    bool pcColours;
};

void PrintTo(const ColourCase& colourCase, std::ostream* out) { *out << colourCase.name; }

class ColoursClaimed : public testing::TestWithParam<ColourCase> {};

TEST_P(ColoursClaimed, TheEyeChartIsInThePcGreyWhereTheTerminalShowsIt) {
    LaunchOptions options;
    options.environment = GetParam().environment;
    options.stderrIsPipe = true;  // where a machine without sound hears of it, after the end
    TerminalRun run(options);
    ASSERT_TRUE(ReachEyeChartInAnyColours(run));
    EXPECT_TRUE(ChartInColours(run.Screen(), GetParam().pcColours));
    run.Type(" ");
    ASSERT_TRUE(run.WaitForQuiet());
    run.Type("0");
    const auto exit = run.WaitForExit();
    ASSERT_TRUE(exit) << "still running";
    EXPECT_EQ(exit->ShellStatus(), 0) << exit->Describe();
    EXPECT_TRUE(run.TerminalGivenBack());
}

// Debian's xterm description has 8 colours. Inside GNU screen (TERM=screen) the variables
// describe the terminal screen runs in, not screen itself.
const ColourCase kColourCases[] = {
    {"XtermVersion", {{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}}, true},
    {"ColortermTruecolor", {{"TERM", "xterm"}, {"COLORTERM", "truecolor"}}, true},
    {"NeitherSaysMore", {{"TERM", "xterm"}}, false},
    {"InsideScreen", {{"TERM", "screen"}, {"XTERM_VERSION", "XTerm(379)"}, {"COLORTERM", "truecolor"}}, false},
};

INSTANTIATE_TEST_SUITE_P(Environment, ColoursClaimed, testing::ValuesIn(kColourCases), CaseName());

}  // namespace
}  // namespace zelvoria::e2e
