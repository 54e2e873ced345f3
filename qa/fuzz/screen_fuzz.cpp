// Drives the screen model with arbitrary operations whose arguments are in their ranges, and
// checks after each that the cursor and the colours in force stay valid.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "console/screen.hpp"

namespace {

// Aborts directly instead of using assert, so a failed check still stops the run in a build that
// defines NDEBUG.
void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input(data, size);
    // Takes the next byte off the front of the input and gives 0 once nothing is left, so an
    // operation cut short still gets arguments in range: a Locate with no bytes after it goes to
    // row 1, column 1.
    const auto take = [&input]() -> int {
        if (input.empty()) return 0;
        const std::uint8_t byte = input.front();
        input = input.subspan(1);
        return byte;
    };

    zelvoria::Screen screen;
    std::uint64_t version = screen.Version();
    while (!input.empty()) {
        switch (take() % 5) {
        case 0: {
            // Backgrounds go up to 15 here although the pen must end below 8, so the check after
            // the switch covers the bright ones too.
            const zelvoria::Foreground foreground = zelvoria::ForegroundNumbered(take() % 32);
            screen.SetColor(foreground, zelvoria::PcColorNumbered(take() % 16));
            break;
        }
        case 1: {
            const int row = 1 + take() % zelvoria::Screen::kRows;
            const int column = 1 + take() % zelvoria::Screen::kColumns;
            screen.Locate(row, column);
            Require(screen.CursorRow() == row && screen.CursorColumn() == column);
            break;
        }
        case 2: {  // a text of any codes, up to three rows long
            // The length byte gives at most 255 and is capped at the bytes left, so first() and
            // subspan() stay within the input; 0 writes an empty text.
            const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(take()), input.size());
            screen.WriteText(input.first(length));
            input = input.subspan(length);
            break;
        }
        case 3: screen.NewLine(); break;
        case 4:
            screen.Clear();
            Require(screen.CursorRow() == 1 && screen.CursorColumn() == 1);
            break;
        }
        Require(screen.CursorRow() >= 1 && screen.CursorRow() <= zelvoria::Screen::kRows);
        Require(screen.CursorColumn() >= 1 && screen.CursorColumn() <= zelvoria::Screen::kColumns);
        const zelvoria::Cell pen = screen.Pen();
        Require(zelvoria::Number(pen.foreground) < 16 && zelvoria::Number(pen.background) < 8);
        // An operation may leave the version as it was, but must not take it back.
        Require(screen.Version() >= version);
        version = screen.Version();
    }
    for (int row = 1; row <= zelvoria::Screen::kRows; ++row) {
        Require(!screen.RowText(row).empty());
        for (int column = 1; column <= zelvoria::Screen::kColumns; ++column) {
            const zelvoria::Cell& cell = screen.At(row, column);
            Require(zelvoria::Number(cell.foreground) < 16 && zelvoria::Number(cell.background) < 8);
        }
    }
    return 0;
}
