// The harness itself, on ordinary programs: the window size the program sees, the colours the
// emulator reports for the 256-colour entries nearest the PC colours, and `stty -g`.

#include <gtest/gtest.h>

#include "terminal_run.hpp"

namespace zelvoria::e2e {
namespace {

LaunchOptions Shell(const std::string& command) {
    LaunchOptions options;
    options.program = "/bin/sh";
    options.arguments = {"-c", command};
    return options;
}

TEST(Harness, ProgramSeesAnEightyByTwentyFiveTerminal) {
    TerminalRun run(Shell("stty size; tput cols; tput lines; [ -t 0 ] && [ -t 1 ] && echo tty"));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.Output(), "25 80\r\n80\r\n25\r\ntty\r\n");
}

TEST(Harness, NearestPaletteEntriesClassifyAsTheirPcColours) {
    // For each PC colour, the 256-colour entry closest to it (cube levels 0, 95, 135, 175, 215,
    // 255; grey ramp 8 + 10k), written as foreground and background.
    static constexpr int kNearestEntry[16] = {16,  19,  34,  37,  124, 127, 130, 248,
                                              240, 63,  83,  87,  203, 207, 227, 231};
    std::string command = "printf '";
    for (int entry : kNearestEntry) {
        command += "\\033[38;5;" + std::to_string(entry) + ";48;5;" + std::to_string(entry) +
                   "mX";
    }
    TerminalRun run(Shell(command + "\\033[m'"));
    ASSERT_TRUE(run.WaitForExit());
    for (int pc = 0; pc < 16; ++pc) {
        const ScreenCell cell = run.Screen().CellAt(1, pc + 1);
        EXPECT_EQ(cell.glyph, U'X');
        EXPECT_EQ(NearestPcColor(cell.foreground), PcColorNumbered(pc)) << RgbText(cell.foreground);
        EXPECT_EQ(NearestPcColor(cell.background), PcColorNumbered(pc)) << RgbText(cell.background);
    }
}

TEST(Harness, TerminalModesReadLikeSttyAndShowAChange) {
    TerminalRun unchanged(Shell("stty -g"));
    ASSERT_TRUE(unchanged.WaitForExit());
    EXPECT_EQ(unchanged.Output(), unchanged.Session().InitialTerminalModes() + "\r\n");
    EXPECT_TRUE(unchanged.TerminalGivenBack());

    TerminalRun changed(Shell("stty raw -echo; tput civis"));
    ASSERT_TRUE(changed.WaitForExit());
    EXPECT_NE(changed.Session().TerminalModes(), changed.Session().InitialTerminalModes());
    EXPECT_FALSE(changed.Screen().CursorVisible());
    EXPECT_FALSE(changed.TerminalGivenBack());
}

}  // namespace
}  // namespace zelvoria::e2e
