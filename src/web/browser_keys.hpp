#pragma once
// A browser's key event as the program reads keys: the same key texts the terminal edition
// decodes from bytes (code page 437 codes, the PC's extended keys, Ctrl+letter as its control
// code), and Ctrl+C or Ctrl+Break as the break. Pure: the page hands over the event's `key` and
// `code` names and its modifiers.

#include <optional>
#include <string_view>

#include "console/key_text.hpp"
#include "console/pc_keys.hpp"

namespace zelvoria {

struct BrowserKeyEvent {
    std::string_view key;   // KeyboardEvent.key: "a", "Á", "Enter", "ArrowUp", "F5" ...
    std::string_view code;  // KeyboardEvent.code: "KeyA", "Digit1" ... (the key's place)
    Modifiers modifiers;
};

struct BrowserKey {
    KeyText text;  // empty for the break
    bool isBreak = false;
};

// Nothing for an event that is no key of the PC's (a modifier alone, a dead key); a character
// code page 437 lacks reads as '?'.
std::optional<BrowserKey> ReadBrowserKey(const BrowserKeyEvent& event);

}  // namespace zelvoria
