// Start, notice, menu and the end of the run, in a real terminal.

#include <gtest/gtest.h>

#include <functional>

#include "option_steps.hpp"
#include "program_steps.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

TEST(ShellFlow, NoticeThenMenuThenZeroEndsCleanly) {
    // Standard error apart: on a machine without sound the program says so there, once the
    // terminal is given back, and that line is not part of the screen.
    LaunchOptions options;
    options.stderrIsPipe = true;
    TerminalRun run(options);
    ASSERT_TRUE(run.WaitForScreen(NoticeScreen()));
    EXPECT_FALSE(run.Screen().CursorVisible()) << "cursor shown on the notice";
    run.Type("a");
    ASSERT_TRUE(run.WaitForScreen(MenuScreen(MakerNotice())));
    EXPECT_FALSE(run.Screen().CursorVisible()) << "cursor shown on the menu";

    EXPECT_TRUE(QuitFromMenu(run));
    EXPECT_TRUE(run.WaitForScreen(ExpectedScreen(), milliseconds(0)))
        << "the run must end without a message";
    const std::string& errors = run.Session().StderrPipeText();
    EXPECT_TRUE(errors.empty() || (errors.starts_with("zelvoria: no se pudieron reproducir los tonos: ") &&
                                   errors.find('\n') == errors.size() - 1))
        << "standard error: " << errors;
}

// The key that ends the notice is used up there, whatever it is.
class NoticeKey : public testing::TestWithParam<const char*> {};

TEST_P(NoticeKey, IsNotAMenuChoice) {
    TerminalRun run;
    ASSERT_TRUE(run.WaitForScreen(NoticeScreen()));
    run.Type(GetParam());
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

INSTANTIATE_TEST_SUITE_P(ChoiceDigits, NoticeKey, testing::Values("0", "1", "2", "3", "4"));

TEST(ShellFlow, KeyTypedAheadOfTheMenuIsActedOnAtOnce) {
    TerminalRun run;
    ASSERT_TRUE(run.WaitForScreen(NoticeScreen()));
    run.SendBytes("x0");  // both keys in one read: one for the notice, one for the menu
    EXPECT_TRUE(EndsWith(run, 0));
}

// A key typed while the program starts would dismiss a notice nobody has read.
TEST(ShellFlow, KeysTypedBeforeTheNoticeIsShownAreDropped) {
    LaunchOptions options;
    options.typedAhead = "x1";
    TerminalRun run(options);
    EXPECT_TRUE(SettlesOn(run, NoticeScreen()));
    run.Type(" ");
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

VTermKey FunctionKey(int number) { return static_cast<VTermKey>(VTERM_KEY_FUNCTION(number)); }

struct KeyPress {
    const char* name;
    std::function<void(TerminalRun&)> press;
};

void PrintTo(const KeyPress& key, std::ostream* out) { *out << key.name; }

class NonChoiceKey : public testing::TestWithParam<KeyPress> {};

TEST_P(NonChoiceKey, RedrawsTheExactMenu) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    GetParam().press(run);
    EXPECT_TRUE(SettlesOnMenu(run));
    // The key left nothing half-read behind: the next key is a choice again.
    EXPECT_TRUE(QuitFromMenu(run));
}

const KeyPress kNonChoiceKeys[] = {
    {"Letter", [](TerminalRun& run) { run.Type("a"); }},
    {"CapitalLetter", [](TerminalRun& run) { run.Type("Z"); }},
    {"Space", [](TerminalRun& run) { run.Type(" "); }},
    {"OtherDigit", [](TerminalRun& run) { run.Type("7"); }},
    {"Enter", [](TerminalRun& run) { run.Press(VTERM_KEY_ENTER); }},
    {"Tab", [](TerminalRun& run) { run.Press(VTERM_KEY_TAB); }},
    {"Backspace", [](TerminalRun& run) { run.Press(VTERM_KEY_BACKSPACE); }},
    {"Escape", [](TerminalRun& run) { run.Press(VTERM_KEY_ESCAPE); }},
    {"CtrlA", [](TerminalRun& run) { run.SendBytes("\x01"); }},
    {"F1", [](TerminalRun& run) { run.Press(FunctionKey(1)); }},
    {"F12", [](TerminalRun& run) { run.Press(FunctionKey(12)); }},
    {"Up", [](TerminalRun& run) { run.Press(VTERM_KEY_UP); }},
    {"CtrlRight", [](TerminalRun& run) { run.Press(VTERM_KEY_RIGHT, VTERM_MOD_CTRL); }},
    {"Home", [](TerminalRun& run) { run.Press(VTERM_KEY_HOME); }},
    {"Delete", [](TerminalRun& run) { run.Press(VTERM_KEY_DEL); }},
    {"PageDown", [](TerminalRun& run) { run.Press(VTERM_KEY_PAGEDOWN); }},
    {"AltLetter", [](TerminalRun& run) { run.TypeAlt(U'x'); }},
    {"AltZero", [](TerminalRun& run) { run.TypeAlt(U'0'); }},
    {"AccentedLetter", [](TerminalRun& run) { run.Type("ñ"); }},
    {"AccentedVowel", [](TerminalRun& run) { run.Type("á"); }},
    {"CharacterOutsideTheCodePage", [](TerminalRun& run) { run.Type("€"); }},
};

INSTANTIATE_TEST_SUITE_P(AtTheMenu, NonChoiceKey, testing::ValuesIn(kNonChoiceKeys),
                         CaseName());

}  // namespace
}  // namespace zelvoria::e2e
