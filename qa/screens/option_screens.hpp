#pragma once
// The screens of the hearing test, the vision test and the results table as they must appear.

#include <string>
#include <string_view>

#include "expected_screen.hpp"

namespace zelvoria::qa {

// "4" with nothing stored: the message on row 10, the cursor below it.
ExpectedScreen RefusalScreen();

ExpectedScreen VisionInstructionsScreen();
// Black on light grey; the two cells of code 255 show as no-break spaces.
ExpectedScreen VisionChartScreen();

ExpectedScreen HearingInstructionsScreen();
// The title box, the frame and the start prompt.
ExpectedScreen HearingStartScreen();
// The running sweep: the second prompt over the first, and this many bar glyphs.
ExpectedScreen HearingSweepScreen(int glyphs);
// After the key: the bar of limitHz / 100 glyphs (all 240 when no key came), the rating and the
// limit.
ExpectedScreen HearingResultScreen(int limitHz);

// The word shown on the result screen and the word stored for the results table.
struct HearingRating {
    std::string_view shown;
    std::string_view stored;
};
HearingRating RatingOf(int limitHz);

// The table while its bar grows: everything down to the ruler, and this many bar glyphs on row 11.
ExpectedScreen ResultsBarGrowingScreen(int glyphs);

// The table with its bar fully grown (at most 80 glyphs, one per 300 Hz; a full row moves the
// rest one row down), waiting for a key. The averages are 7-character "##.####" fields.
struct ResultsShown {
    int limitHz = 0;
    std::string_view rating;
    std::string visualAverage = " 0.0000";
    std::string auditoryAverage = " 0.0000";
};
ExpectedScreen ResultsTableScreen(const ResultsShown& results);

// A whole number in the program's free format: a blank, the digits, a blank.
std::string FreeNumber(int value);

}  // namespace zelvoria::qa
