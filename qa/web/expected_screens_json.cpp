// Prints the shared screen descriptions the web page's end-to-end test compares its text mirror
// with, as JSON: for each screen by name, its 25 rows of glyphs and, cell by cell, the PC colour
// numbers as hex digits ('.' where the description leaves the foreground open) and '1' where the
// cell blinks.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.hpp"
#include "maker_notice.hpp"
#include "option_screens.hpp"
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

}  // namespace

int main() {
    const std::vector<std::pair<const char*, ExpectedScreen>> screens = {
        {"notice", NoticeScreen()},
        {"menu", MenuScreen(kMakerNotice)},
        {"visionInstructions", VisionInstructionsScreen()},
        {"visionChart", VisionChartScreen()},
        {"hearingInstructions", HearingInstructionsScreen()},
        {"refusal", RefusalScreen()},
    };
    std::string out = "{";
    for (std::size_t i = 0; i < screens.size(); ++i) {
        out += (i > 0 ? ",\n" : "\n") + Quoted(screens[i].first) + ": " + ScreenJson(screens[i].second);
    }
    out += "\n}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
