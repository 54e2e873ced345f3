/*
 * Runs a program in a pseudo-terminal and mirrors its output in an emulator, so that tests can
 * type, wait and compare screens. Pump carries output into output_ and then screen_; key presses
 * go through screen_, whose encoded bytes return to session_ by the constructor's callback. The
 * emulator advances only while something pumps, so state read without a wait may be old.
 */
#include "terminal_run.hpp"

#include "maker_notice.hpp"

namespace zelvoria::e2e {

namespace {

LaunchOptions WithProgram(LaunchOptions options) {
    if (options.program.empty()) options.program = ProgramPath();
    return options;
}

using Clock = std::chrono::steady_clock;

// A passed end gives 0 rather than a negative timeout; so does a rest below one millisecond, as
// the cast drops fractions.
milliseconds Left(Clock::time_point end) {
    return std::max(milliseconds(0),
                    std::chrono::duration_cast<milliseconds>(end - Clock::now()));
}

}  // namespace

std::string_view ProgramPath() { return ZELVORIA_E2E_PROGRAM; }
std::string_view MakerNotice() { return kMakerNotice; }

TerminalRun::TerminalRun(LaunchOptions options, EmulatorOptions emulator)
    : session_(WithProgram(options)), screen_(options.rows, options.columns, emulator) {
    // The callback holds this, so the object must stay at its address.
    screen_.SetTerminalOutput([this](std::string_view bytes) { session_.Write(bytes); });
}

void TerminalRun::Pump(milliseconds timeout) {
    const std::string bytes = session_.Pump(timeout);
    output_ += bytes;
    screen_.Feed(bytes);
}

bool TerminalRun::WaitUntil(const std::function<bool()>& condition, milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
        // Pumping before the check counts output already waiting, and gives even a zero deadline
        // one check.
        Pump(milliseconds(0));
        if (condition()) return true;
        if (Clock::now() >= end) return false;
        // The 200 ms cap gets conditions that no output announces, such as a process state,
        // checked again.
        Pump(std::min(Left(end), milliseconds(200)));
    }
}

testing::AssertionResult TerminalRun::WaitForScreen(const ExpectedScreen& expected,
                                                    milliseconds deadline) {
    std::vector<std::string> differences;
    WaitUntil([&] {
        differences = Differences(expected, screen_);
        return differences.empty();
    }, deadline);
    // The last comparison, made inside the wait, decides the result.
    if (differences.empty()) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure();
    failure << differences.size() << (differences.back() == "..." ? "+" : "")
            << " cells differ:\n";
    for (const auto& difference : differences) failure << "  " << difference << "\n";
    failure << "shown:\n" << screen_.Dump();
    if (session_.Exit()) failure << "the program has ended: " << session_.Exit()->Describe();
    return failure;
}

// Quiet runs from the call or the last pump that brought bytes: with 150 ms, output at 100 ms
// makes 250 ms the earliest success. An ended program needs just one pump without bytes.
bool TerminalRun::WaitForQuiet(milliseconds quiet, milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    auto lastOutput = Clock::now();
    while (Clock::now() < end) {
        const std::size_t before = output_.size();
        Pump(std::min(Left(end), quiet));
        if (output_.size() != before) {
            lastOutput = Clock::now();
        } else if (Clock::now() - lastOutput >= quiet || session_.Exit()) {
            return true;
        }
    }
    return false;
}

std::optional<ExitStatus> TerminalRun::WaitForExit(milliseconds deadline) {
    WaitUntil([&] { return session_.Exit().has_value(); }, deadline);
    return session_.Exit();
}

void TerminalRun::Type(std::string_view utf8) { screen_.TypeText(utf8); }

void TerminalRun::TypeAlt(char32_t character) {
    screen_.TypeCharacter(character, VTERM_MOD_ALT);
}

void TerminalRun::Press(VTermKey key, VTermModifier modifiers) {
    screen_.PressKey(key, modifiers);
}

void TerminalRun::SendBytes(std::string_view bytes) { session_.Write(bytes); }

void TerminalRun::Resize(int rows, int columns) {
    // Output waiting from before the change is drawn at the old size.
    Pump(milliseconds(0));
    screen_.Resize(rows, columns);
    session_.Resize(rows, columns);
}

// Does not pump, and gathers all problems instead of stopping at the first.
testing::AssertionResult TerminalRun::TerminalGivenBack() const {
    std::string problems;
    const std::string modes = session_.TerminalModes();
    if (modes != session_.InitialTerminalModes()) {
        problems += "terminal modes " + modes + " instead of " +
                    session_.InitialTerminalModes() + "\n";
    }
    if (!screen_.CursorVisible()) problems += "cursor left hidden\n";
    if (screen_.AlternateScreen()) problems += "alternate screen not left\n";
    if (!screen_.PenIsDefault()) problems += "colours or attributes not reset\n";
    if (problems.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << problems;
}

}  // namespace zelvoria::e2e
