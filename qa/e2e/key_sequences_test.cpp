// Sequences a terminal sends for keys: each answers a wait for any key once, even where the
// decoder has no name for it, while reports that are no key press leave the wait alone. In a real
// terminal.

#include <gtest/gtest.h>

#include <string>

#include "option_screens.hpp"
#include "option_steps.hpp"
#include "program_steps.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

struct Sequence {
    const char* name;
    std::string bytes;
};

void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

class AnswersTheNotice : public testing::TestWithParam<Sequence> {};

TEST_P(AnswersTheNotice, AndTheMenuFollows) {
    TerminalRun run;
    ASSERT_TRUE(run.WaitForScreen(NoticeScreen()));
    run.SendBytes(GetParam().bytes);
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

// Alt with a bracket, caret or underscore sends ESC and that byte alone, which is also how a
// longer sequence begins: only the time after it tells them apart.
const Sequence kKeySequences[] = {
    {"KeypadFive", "\x1b[E"},
    {"KeypadFiveApplicationMode", "\x1bOE"},
    {"CtrlKeypadFive", "\x1b[1;5E"},
    {"F13", "\x1b[25~"},
    {"UnknownTildeKey", "\x1b[99~"},
    {"ModifiedKeyLongForm", "\x1b[27;5;9~"},
    {"UnknownFinalByte", "\x1b[1;2;3z"},
    {"UnknownSs3Key", "\x1bOz"},
    {"UnknownLinuxConsoleKey", "\x1b[[Z"},
    {"AltOpeningBracket", "\x1b["},
    {"AltClosingBracket", "\x1b]"},
    {"AltCaret", "\x1b^"},
    {"AltUnderscore", "\x1b_"},
};

INSTANTIATE_TEST_SUITE_P(Keys, AnswersTheNotice, testing::ValuesIn(kKeySequences), CaseName());

class LeavesTheNotice : public testing::TestWithParam<Sequence> {};

TEST_P(LeavesTheNotice, ForTheNextKey) {
    TerminalRun run;
    ASSERT_TRUE(run.WaitForScreen(NoticeScreen()));
    run.SendBytes(GetParam().bytes);
    EXPECT_TRUE(run.WaitForQuiet());
    EXPECT_TRUE(run.WaitForScreen(NoticeScreen(), milliseconds(0))) << "a report answered the notice";
    run.Type(" ");
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

const Sequence kReports[] = {
    {"FocusIn", "\x1b[I"},
    {"FocusOut", "\x1b[O"},
    {"MouseX10", "\x1b[M *%"},
    {"MouseSgr", "\x1b[<0;10;5M\x1b[<0;10;5m"},
    {"MouseUrxvt", "\x1b[32;10;5M"},
    {"CursorPosition", "\x1b[12;40R"},
    {"EmptyPaste", "\x1b[200~\x1b[201~"},
};

INSTANTIATE_TEST_SUITE_P(Reports, LeavesTheNotice, testing::ValuesIn(kReports), CaseName());

// The vision instructions give way to the chart on one key, and the chart to the menu on the
// next: what one press sends must be one key, or the chart would be skipped (or never come).
class OneKeyPress : public testing::TestWithParam<Sequence> {};

TEST_P(OneKeyPress, GivesTheChartAndNoMore) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    run.Type("3");
    ASSERT_TRUE(run.WaitForScreen(VisionInstructionsScreen()));
    run.SendBytes(GetParam().bytes);
    EXPECT_TRUE(SettlesOn(run, VisionChartScreen()));
    run.Type(" ");
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

// rxvt sends Alt as an ESC before the key's own sequence; st's Ctrl+Delete is the start of a
// mouse report, told from one by the silence after it.
const Sequence kOneKeyPresses[] = {
    {"CarriageReturnAndLineFeed", "\r\n"},
    {"UrxvtAltLeft", "\x1b\x1b[D"},
    {"UrxvtAltF2", "\x1b\x1b[12~"},
    {"UrxvtShiftF12", "\x1b[24$"},
    {"UrxvtShiftHome", "\x1b[7$"},
    {"UrxvtShiftDelete", "\x1b[3$"},
    {"StCtrlDelete", "\x1b[M"},
};

INSTANTIATE_TEST_SUITE_P(Keys, OneKeyPress, testing::ValuesIn(kOneKeyPresses), CaseName());

}  // namespace
}  // namespace zelvoria::e2e
