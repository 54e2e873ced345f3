#include "console/number_format.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelvoria {
namespace {

struct FormatCase {
    float value;
    const char* text;
};

TEST(FreeNumberText, SignDigitsAndOneTrailingBlank) {
    const FormatCase cases[] = {
        {0.0f, " 0 "},
        {-0.0f, " 0 "},
        {1.0f, " 1 "},
        {-3.0f, "-3 "},
        {14000.0f, " 14000 "},
        {24100.0f, " 24100 "},
        {-24100.0f, "-24100 "},
        {16777216.0f, " 16777216 "},
        {1e15f, " 999999986991104 "},  // the float's exact whole value
        {0.5f, " .5 "},
        {-0.25f, "-.25 "},
        {0.2747f, " .2747 "},          // the shortest decimal that reads back as this float
        {12.34567f, " 12.34567 "},
        {100.0519f, " 100.0519 "},
        {0.1f, " .1 "},
        {1.0f / 3.0f, " .33333334 "},
        {0.00005f, " .00005 "},
        {1e20f, " 1E+20 "},
        {-1.5e20f, "-1.5E+20 "},
    };
    for (const auto& c : cases) EXPECT_EQ(FreeNumberText(c.value), c.text) << c.value;
}

TEST(PictureNumberText, SevenCharactersRoundedToFourDecimals) {
    const FormatCase cases[] = {
        {0.2747f, " 0.2747"},
        {12.34567f, "12.3457"},
        {0.0f, " 0.0000"},
        {-5.0f, "-5.0000"},
        {0.5f, " 0.5000"},
        {-0.25f, "-0.2500"},
        {99.99994f, "99.9999"},
        {9.99995f, "10.0000"},    // the half carries into a second integer digit
        {-9.99994f, "-9.9999"},
        {0.00005f, " 0.0001"},    // the decimal half of what was written goes away from zero
        {-0.00005f, "-0.0001"},
        {0.00004f, " 0.0000"},
        {-0.00004f, " 0.0000"},   // rounds to zero, which has no sign
        {-0.0f, " 0.0000"},
        {1.23455f, " 1.2346"},    // a binary value just below the half still rounds as written
    };
    for (const auto& c : cases) EXPECT_EQ(PictureNumberText(Picture::SecondsField, c.value), c.text) << c.value;
}

TEST(PictureNumberText, MoreThanTwoPlacesBeforeThePointOverflowToPercentForm) {
    const FormatCase cases[] = {
        {99.99996f, "%99.99996 "},
        {99.99995f, "%99.99995 "},
        {100.0f, "%100 "},
        {100.0519f, "%100.0519 "},
        {14000.0f, "%14000 "},
        {24100.0f, "%24100 "},
        {-10.0f, "%-10 "},
        {-9.99996f, "%-9.99996 "},  // the minus sign needs a place too
        {1e20f, "%1E+20 "},
    };
    for (const auto& c : cases) EXPECT_EQ(PictureNumberText(Picture::SecondsField, c.value), c.text) << c.value;
}

}  // namespace
}  // namespace zelvoria
