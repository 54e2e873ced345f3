#include "console/terminal/terminal_renderer.hpp"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <ncursesw/termcap.h>  // tputs, without term.h's capability macros
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "console/cp437.hpp"
#include "console/terminal/terminal_description.hpp"

namespace zelvoria {
namespace {

constexpr wchar_t kTooSmall[] = L"Amplíe la ventana a 80 x 25 como mínimo";

bool CodesetIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The glyphs go out as UTF-8 whatever locale the user runs in.
void EnsureUtf8CharacterSet() {
    if (CodesetIsUtf8()) return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "C.utf8");
}

std::string TermName() {
    const char* term = std::getenv("TERM");
    return term != nullptr ? term : "sin definir";
}

// A capability the terminal description gives, or null.
const char* StringCapability(const char* name) {
    char* value = tigetstr(name);
    return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// Straight to the terminal, not through ncurses' buffer, which is only emptied by its own
// updates: these go out at once, before or after ncurses has let go of the terminal.
int WriteToTerminal(int byte) {
    const char c = static_cast<char>(byte);
    return write(STDOUT_FILENO, &c, 1) == 1 ? byte : EOF;
}

// A blank screen in the terminal's own colours, the cursor at the top left.
void ClearInTerminalColours() {
    for (const char* name : {"op", "sgr0", "clear"}) {
        if (const char* sequence = StringCapability(name)) tputs(sequence, 1, WriteToTerminal);
    }
}

wchar_t GlyphOf(std::uint8_t code) {
    const char32_t glyph = Cp437ToUnicode(code);
    return glyph < U' ' ? L' ' : static_cast<wchar_t>(glyph);
}

}  // namespace

TerminalRenderer::TerminalRenderer() {
    EnsureUtf8CharacterSet();
    const TerminalChoice choice = ChooseTerminal();
    switch (choice.description) {
    case TerminalDescription::Usable: break;
    case TerminalDescription::Missing:
        throw std::runtime_error("no se puede manejar el terminal (TERM=" + TermName() +
                                 "): no hay una descripción de terminal utilizable");
    case TerminalDescription::CannotPlaceText:
        throw std::runtime_error("no se puede manejar el terminal (TERM=" + TermName() +
                                 "): no sabe situar el cursor ni borrar la pantalla");
    case TerminalDescription::NoMemory: throw std::bad_alloc();
    }
    errno = 0;
    session_ = newterm(choice.type.c_str(), stdout, stdin);
    if (session_ == nullptr) {
        if (errno == ENOMEM) throw std::bad_alloc();
        throw std::runtime_error("no se puede manejar el terminal (TERM=" + TermName() + ")");
    }
    set_term(session_);
    hasAlternateScreen_ = StringCapability("smcup") != nullptr && StringCapability("rmcup") != nullptr;
    if (has_colors()) start_color();
    colorMode_ = ColorModeFor(has_colors(), COLORS, tigetflag("RGB") > 0);
    noecho();
    nonl();
    keypad(stdscr, FALSE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    // The hidden cursor is parked at the top left after every update (Refresh): a terminal that
    // follows the cursor when its window shrinks (xterm, st) then keeps the shell's lines.
    leaveok(stdscr, FALSE);
    // Never cut an update short because input is waiting: a stimulus must reach the terminal
    // whole before the clock is read, whatever the user types meanwhile.
    typeahead(-1);
    curs_set(0);
}

void TerminalRenderer::RecordProgramModes() {
    if (session_ != nullptr) def_prog_mode();
}

void TerminalRenderer::Resize(int rows, int columns) {
    if (session_ == nullptr) return;
    if (rows > 0 && columns > 0 && (rows != LINES || columns != COLS)) resizeterm(rows, columns);
    Invalidate();
}

void TerminalRenderer::Invalidate() {
    shownValid_ = false;
    tooSmallShown_ = false;
}

bool TerminalRenderer::Fits() const { return LINES >= Screen::kRows && COLS >= Screen::kColumns; }

void TerminalRenderer::ShowTooSmall() {
    if (tooSmallShown_) return;
    werase(stdscr);
    mvwaddnwstr(stdscr, 0, 0, kTooSmall, COLS);
    clearok(curscr, TRUE);
    Refresh();
    tooSmallShown_ = true;
    shownValid_ = false;
}

void TerminalRenderer::Show(const Screen* screen) {
    if (session_ == nullptr) return;
    if (!Fits()) {
        ShowTooSmall();
        return;
    }
    const bool all = !shownValid_;
    if (all) {
        // Everything afresh: the terminal may hold anything (a resize, a shell while suspended).
        werase(stdscr);
        clearok(curscr, TRUE);
        tooSmallShown_ = false;
    }
    if (screen == nullptr) {
        if (all) Refresh();
        return;
    }
    const ScreenCells wanted = CellsOf(*screen);
    const std::vector<CellRun> runs = ChangedRuns(all ? nullptr : &shown_, wanted);
    shown_ = wanted;
    shownValid_ = true;
    if (runs.empty()) return;
    cchar_t line[Screen::kColumns];
    for (const CellRun& run : runs) {
        for (int i = 0; i < run.length; ++i) {
            const Cell& cell = wanted[static_cast<std::size_t>((run.row - 1) * Screen::kColumns + run.column - 1 + i)];
            const TerminalColor foreground = ForegroundColor(colorMode_, cell.foreground);
            const TerminalColor background = BackgroundColor(colorMode_, cell.background);
            attr_t attributes = A_NORMAL;
            if (foreground.bold) attributes |= A_BOLD;
            if (cell.blink) attributes |= A_BLINK;
            int pair = 0;
            if (colorMode_ == ColorMode::Monochrome) {
                if (cell.background != PcColor::Black) attributes |= A_REVERSE;
            } else {
                pair = PairFor(foreground.number, background.number);
            }
            const wchar_t text[2] = {GlyphOf(cell.code), L'\0'};
            setcchar(&line[i], text, attributes, static_cast<short>(pair), nullptr);
        }
        mvwadd_wchnstr(stdscr, run.row - 1, run.column - 1, line, run.length);
    }
    Refresh();
}

void TerminalRenderer::Refresh() {
    wmove(stdscr, 0, 0);
    wrefresh(stdscr);
}

int TerminalRenderer::PairFor(int foreground, int background) {
    auto [entry, added] = pairs_.try_emplace({foreground, background}, 0);
    // With every pair taken (a terminal with very few), the default colours have to do.
    if (added && nextPair_ < COLOR_PAIRS && nextPair_ <= 32767) {
        if (init_extended_pair(nextPair_, foreground, background) == OK) entry->second = nextPair_++;
    }
    return entry->second;
}

void TerminalRenderer::Leave() {
    if (isendwin()) return;
    // The program's last screen must not stay under the shell's prompt. Cleared before the
    // alternate screen is left, the clear lands there and changes nothing, unless the terminal
    // ignores the alternate screen (GNU screen does by default): then it is what the user gets
    // back. Where there is no alternate screen, cleared after, where the prompt then comes.
    if (hasAlternateScreen_) ClearInTerminalColours();
    endwin();
    if (!hasAlternateScreen_) ClearInTerminalColours();
}

void TerminalRenderer::Suspend() {
    if (session_ != nullptr) Leave();
    shownValid_ = false;
    tooSmallShown_ = false;
}

void TerminalRenderer::End() {
    if (session_ == nullptr) return;
    Leave();
    delscreen(session_);
    session_ = nullptr;
}

}  // namespace zelvoria
