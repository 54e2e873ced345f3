// Prints the shared screen descriptions the web page's end-to-end tests compare its text mirror
// with, as JSON: for each screen by name, its 25 rows of glyphs and, cell by cell, the PC colour
// numbers as hex digits ('.' where the description leaves the foreground open) and '1' where the
// cell blinks.
//   zelvoria_expected_screens_json                  every screen that takes no value, by name
//   zelvoria_expected_screens_json <name> <value>...  one screen of a family that takes values
//                                                   (see kFamilies), alone
//   zelvoria_expected_screens_json codePage         the code point of each of the 256 codes the
//                                                   screens are written in, as a JSON array

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cp437.hpp"
#include "maker_notice.hpp"
#include "option_screens.hpp"
#include "reflex_screens.hpp"
#include "shell_screens.hpp"

namespace {

using namespace zelvoria;
using namespace zelvoria::qa;

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

std::string ScreenJson(const ExpectedScreen& screen) {
    constexpr char kHex[] = "0123456789abcdef";
    std::vector<std::string> text, fg, bg, blink;
    for (int row = 1; row <= ExpectedScreen::kRows; ++row) {
        std::string glyphs, foregrounds, backgrounds, blinking;
        for (int column = 1; column <= ExpectedScreen::kColumns; ++column) {
            const ExpectedCell& cell = screen.At(row, column);
            AppendUtf8(glyphs, cell.glyph);
            foregrounds += cell.written ? kHex[Number(cell.foreground)] : '.';
            backgrounds += kHex[Number(cell.background)];
            blinking += cell.blink ? '1' : '0';
        }
        text.push_back(Quoted(glyphs));
        fg.push_back(Quoted(foregrounds));
        bg.push_back(Quoted(backgrounds));
        blink.push_back(Quoted(blinking));
    }
    const auto list = [](const std::vector<std::string>& items) {
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i) out += (i > 0 ? ",\n    " : "\n    ") + items[i];
        return out + "]";
    };
    return "{\n  \"text\": " + list(text) + ",\n  \"fg\": " + list(fg) + ",\n  \"bg\": " + list(bg) +
           ",\n  \"blink\": " + list(blink) + "}";
}

using Values = std::vector<std::string>;

// The screens that take values: each family's name, how many values, and the screen for them.
struct Family {
    std::string_view name;
    std::size_t values;
    std::string_view usage;
    std::function<ExpectedScreen(const Values&)> screen;
};

int Whole(const std::string& text) { return std::atoi(text.c_str()); }

const Family kFamilies[] = {
    {"hearingSweep", 1, "<glyphs>", [](const Values& v) { return HearingSweepScreen(Whole(v[0])); }},
    {"hearingResult", 1, "<limit Hz>", [](const Values& v) { return HearingResultScreen(Whole(v[0])); }},
    {"resultsBarGrowing", 1, "<glyphs>", [](const Values& v) { return ResultsBarGrowingScreen(Whole(v[0])); }},
    // The stored rating is the one the limit earns; the averages are "##.####" fields.
    {"resultsTable", 3, "<limit Hz> <visual average> <auditory average>",
     [](const Values& v) {
         return ResultsTableScreen({Whole(v[0]), RatingOf(Whole(v[0])).stored, v[1], v[2]});
     }},
    {"stimulusBlock", 2, "<row> <column>", [](const Values& v) { return StimulusBlockScreen(Whole(v[0]), Whole(v[1])); }},
    {"trialTime", 1, "<seconds field>", [](const Values& v) { return TrialTimeScreen(v[0]); }},
    {"reflexSummary", 2, "<auditory average> <visual average>",
     [](const Values& v) { return ReflexSummaryScreen(v[0], v[1]); }},
};

int PrintFamily(const std::string& name, const Values& values) {
    for (const Family& family : kFamilies) {
        if (family.name != name) continue;
        if (values.size() != family.values) {
            std::fprintf(stderr, "usage: zelvoria_expected_screens_json %s %s\n", name.c_str(), family.usage.data());
            return 2;
        }
        std::fputs((ScreenJson(family.screen(values)) + "\n").c_str(), stdout);
        return 0;
    }
    std::fprintf(stderr, "zelvoria_expected_screens_json: no family of screens named %s\n", name.c_str());
    return 2;
}

}  // namespace

void PrintCodePage() {
    std::string out = "[";
    for (int code = 0; code < 256; ++code) {
        out += (code > 0 ? "," : "") + std::to_string(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    }
    std::fputs((out + "]\n").c_str(), stdout);
}

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "codePage") {
        PrintCodePage();
        return 0;
    }
    if (argc > 1) return PrintFamily(argv[1], Values(argv + 2, argv + argc));
    const std::vector<std::pair<const char*, ExpectedScreen>> screens = {
        {"notice", NoticeScreen()},
        {"menu", MenuScreen(kMakerNotice)},
        {"visionInstructions", VisionInstructionsScreen()},
        {"visionChart", VisionChartScreen()},
        {"hearingInstructions", HearingInstructionsScreen()},
        {"hearingStart", HearingStartScreen()},
        {"refusal", RefusalScreen()},
        {"reflexInstructions", ReflexInstructionsScreen()},
        {"reflexStart", ReflexStartScreen()},
        {"ready", ReadyScreen()},
        {"warning", WarningScreen()},
        {"cancel", CancelScreen()},
    };
    std::string out = "{";
    for (std::size_t i = 0; i < screens.size(); ++i) {
        out += (i > 0 ? ",\n" : "\n") + Quoted(screens[i].first) + ": " + ScreenJson(screens[i].second);
    }
    out += "\n}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
