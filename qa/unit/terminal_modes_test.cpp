#include "console/terminal/terminal_modes.hpp"

#include <gtest/gtest.h>

namespace zelvoria {
namespace {

termios Cooked() {
    termios modes{};
    modes.c_iflag = ICRNL | IXON | IXOFF | BRKINT | IUTF8;
    modes.c_oflag = OPOST | ONLCR;
    modes.c_cflag = CS8 | CREAD;
    modes.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 5;
    modes.c_cc[VINTR] = 3;
    return modes;
}

termios Raw() {
    termios modes = Cooked();
    cfmakeraw(&modes);
    modes.c_iflag |= INLCR | IGNCR | ISTRIP;
    return modes;
}

TEST(TerminalModes, ProgramModesFromCookedOrRaw) {
    for (const termios& base : {Cooked(), Raw()}) {
        const termios modes = ProgramModes(base, true);
        EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ECHONL | IEXTEN), 0u);
        // Ctrl+C and Ctrl+Z stay signals, and do not throw away what is queued.
        EXPECT_EQ(modes.c_lflag & (ISIG | NOFLSH), static_cast<tcflag_t>(ISIG | NOFLSH));
        EXPECT_EQ(modes.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
        EXPECT_EQ(modes.c_cc[VMIN], 1);
        EXPECT_EQ(modes.c_cc[VTIME], 0);
        // Output, line settings and the signal keys are the base's.
        EXPECT_EQ(modes.c_oflag, base.c_oflag);
        EXPECT_EQ(modes.c_cflag, base.c_cflag);
        EXPECT_EQ(modes.c_cc[VINTR], base.c_cc[VINTR]);
        EXPECT_EQ(modes.c_iflag & IUTF8, base.c_iflag & IUTF8);
    }
}

// On a terminal that is not the controlling one, the signal keys come in as bytes (Ctrl+C the
// break), from cooked or raw modes alike; nothing else differs.
TEST(TerminalModes, SignalKeysAreBytesOffTheControllingTerminal) {
    for (const termios& base : {Cooked(), Raw()}) {
        const termios controlling = ProgramModes(base, true);
        const termios other = ProgramModes(base, false);
        EXPECT_EQ(other.c_lflag & ISIG, 0u);
        EXPECT_EQ(other.c_lflag & NOFLSH, static_cast<tcflag_t>(NOFLSH));
        EXPECT_EQ(other.c_lflag | ISIG, controlling.c_lflag);
        EXPECT_EQ(other.c_iflag, controlling.c_iflag);
        EXPECT_EQ(other.c_cc[VMIN], controlling.c_cc[VMIN]);
    }
}

}  // namespace
}  // namespace zelvoria
