/*
 * Takes a run from its start to the menu and from there to its end, checking exact screens on the
 * way and the exit status at the close. ReachMenu has to come before the steps that work from the
 * menu, since they don't bring it up themselves. EndsWith is the shared ending: one caller types
 * the quitting key first, another goes on to examine the last bytes written.
 */
#include "program_steps.hpp"

#include "process_tree.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {

testing::AssertionResult ReachMenu(TerminalRun& run) {
    if (auto notice = run.WaitForScreen(NoticeScreen()); !notice) {
        return testing::AssertionFailure() << "notice: " << notice.message();
    }
    run.Type(" ");
    if (auto menu = run.WaitForScreen(MenuScreen(MakerNotice())); !menu) {
        return testing::AssertionFailure() << "menu after the notice: " << menu.message();
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult SettlesOnMenu(TerminalRun& run) {
    // The menu may still be on the screen from before a key was acted on, so comparing at once
    // could accept an old picture.
    if (!run.WaitForQuiet()) return testing::AssertionFailure() << "output never stops";
    if (run.Session().Exit()) {
        return testing::AssertionFailure()
               << "the program ended: " << run.Session().Exit()->Describe() << "\n"
               << run.Screen().Dump();
    }
    return run.WaitForScreen(MenuScreen(MakerNotice()), milliseconds(0));
}

testing::AssertionResult EndsWith(TerminalRun& run, int shellStatus) {
    const auto exit = run.WaitForExit();
    if (!exit) {
        return testing::AssertionFailure() << "still running; shown:\n"
                                           << run.Screen().Dump() << DescribeThreads(run.Session().Pid());
    }
    if (exit->ShellStatus() != shellStatus) {
        return testing::AssertionFailure()
               << "ended with " << exit->Describe() << ", not status " << shellStatus;
    }
    return run.TerminalGivenBack();
}

testing::AssertionResult QuitFromMenu(TerminalRun& run) {
    run.Type("0");
    return EndsWith(run, 0);
}

}  // namespace zelvoria::e2e

namespace zelvoria::e2e {

namespace {

// The printable bytes of `bytes` outside escape sequences and control characters.
std::string TextOutsideEscapes(std::string_view bytes) {
    // From an ESC [31m sequence followed by "Hi" and a line end, only "Hi" is kept.
    std::string text;
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        if (byte != 0x1b) {
            // Bytes from 0x80 up pass this test, so UTF-8 letters count as text.
            if (byte >= 0x20 && byte != 0x7f) text += static_cast<char>(byte);
            continue;
        }
        // A sequence cut off by the end of the bytes adds no text.
        if (++index >= bytes.size()) break;
        const char kind = bytes[index];
        if (kind == '[') {  // CSI: parameters up to a final byte
            // Stops on the final byte itself, which the outer loop's increment then steps over.
            while (++index < bytes.size() && (bytes[index] < 0x40 || bytes[index] > 0x7e)) {
            }
        } else if (kind == ']') {  // OSC: up to BEL or ESC backslash
            while (++index < bytes.size() && bytes[index] != '\a' &&
                   !(bytes[index] == '\\' && bytes[index - 1] == 0x1b)) {
            }
        } else if (kind == '(' || kind == ')') {
            // In ESC ( B the B names the set; left in place, it would be taken for text.
            ++index;  // a character set designation
        }
    }
    return text;
}

}  // namespace

testing::AssertionResult EndsWritingNothing(TerminalRun& run, std::size_t outputMark, int shellStatus) {
    if (auto ended = EndsWith(run, shellStatus); !ended) return ended;
    // Read only after the program has ended, so that its closing output is included. outputMark
    // must not exceed the output's size, or substr throws.
    const std::string text = TextOutsideEscapes(std::string_view(run.Output()).substr(outputMark));
    if (!text.empty()) return testing::AssertionFailure() << "wrote \"" << text << "\" on its way out";
    return testing::AssertionSuccess();
}

}  // namespace zelvoria::e2e
