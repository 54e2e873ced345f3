// Browser key events read as the terminal edition reads the same keys: ordinary keys as code page
// 437 codes, the extended keys in each of their PC forms, Ctrl+letter as its control code, and
// Ctrl+C or Ctrl+Break as the break.

#include "web/browser_keys.hpp"

#include <gtest/gtest.h>

namespace zelvoria {
namespace {

// One key event and what it should be read as. The tables of breaks and of events that give
// nothing leave `expected` as {}, because their loops never look at it.
struct KeyCase {
    const char* key;
    const char* code;
    Modifiers modifiers;
    KeyText expected;
};

// The modifier sets that the tables share. Rows needing two modifiers at once, such as AltGr as
// Ctrl with Alt, spell theirs out in place.
constexpr Modifiers kNone{};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kCtrl{.ctrl = true};

// Puts the three values into the event in the order key, code, modifiers. An empty result means
// the event is no key at all, while a break comes back as a value with isBreak set, so callers
// check for a value before looking inside it.
std::optional<BrowserKey> Read(const char* key, const char* code, Modifiers modifiers) {
    return ReadBrowserKey({key, code, modifiers});
}

TEST(ReadBrowserKey, KeysAsTheTerminalEditionReadsThem) {
    // Rows for the same key differ in modifiers or in code, and each form has its own number. F1
    // to F10 run on from 59, so F10 is 59 + 9 = 68; with Shift they run from 84, with Ctrl from 94
    // (F2 is 95) and with Alt from 104 (F3 is 106). F11 and F12 lie outside those runs.
    // Ctrl+letter is the letter's place in the alphabet, 1 for a and 26 for z. A character that
    // code page 437 lacks still gives a key, the text "?".
    const KeyCase cases[] = {
        {"a", "KeyA", kNone, "a"},
        {"A", "KeyA", kShift, "A"},
        {"0", "Digit0", kNone, "0"},
        {" ", "Space", kNone, " "},
        {"ñ", "Semicolon", kNone, OrdinaryKey(164)},  // code page 437's ñ
        {"Ç", "Backslash", kShift, OrdinaryKey(128)},
        {"Enter", "Enter", kNone, OrdinaryKey(13)},
        {"Enter", "NumpadEnter", kNone, OrdinaryKey(13)},
        {"Enter", "Enter", kCtrl, OrdinaryKey(10)},
        {"Enter", "Enter", kAlt, ExtendedKey(28)},
        {"Escape", "Escape", kNone, OrdinaryKey(27)},
        {"Backspace", "Backspace", kNone, OrdinaryKey(8)},
        {"Backspace", "Backspace", kCtrl, OrdinaryKey(127)},
        {"Backspace", "Backspace", kAlt, ExtendedKey(14)},
        {"Tab", "Tab", kNone, OrdinaryKey(9)},
        {"Tab", "Tab", kShift, ExtendedKey(15)},
        {"ArrowUp", "ArrowUp", kNone, ExtendedKey(72)},
        {"ArrowDown", "ArrowDown", kNone, ExtendedKey(80)},
        {"ArrowLeft", "ArrowLeft", kCtrl, ExtendedKey(115)},
        {"ArrowRight", "ArrowRight", kAlt, ExtendedKey(157)},
        {"Home", "Home", kNone, ExtendedKey(71)},
        {"End", "End", kNone, ExtendedKey(79)},
        {"PageUp", "PageUp", kNone, ExtendedKey(73)},
        {"PageDown", "PageDown", kCtrl, ExtendedKey(118)},
        {"Insert", "Insert", kNone, ExtendedKey(82)},
        {"Delete", "Delete", kNone, ExtendedKey(83)},
        {"Delete", "Delete", kCtrl, ExtendedKey(147)},
        {"Clear", "Numpad5", kNone, ExtendedKey(76)},
        {"F1", "F1", kNone, ExtendedKey(59)},
        {"F10", "F10", kNone, ExtendedKey(68)},
        {"F1", "F1", kShift, ExtendedKey(84)},
        {"F2", "F2", kCtrl, ExtendedKey(95)},
        {"F3", "F3", kAlt, ExtendedKey(106)},
        {"F11", "F11", kNone, ExtendedKey(133)},
        {"F12", "F12", kShift, ExtendedKey(136)},
        {"q", "KeyQ", kAlt, ExtendedKey(16)},
        {"œ", "KeyQ", kAlt, ExtendedKey(16)},  // what a layout makes of Alt+Q: the key's place counts
        {"1", "Digit1", kAlt, ExtendedKey(120)},
        {"a", "KeyA", kCtrl, OrdinaryKey(1)},
        {"z", "KeyZ", kCtrl, OrdinaryKey(26)},
        {"@", "Digit2", {.alt = true, .ctrl = true}, "@"},  // AltGr types its character
        {"€", "KeyE", {.alt = true, .ctrl = true}, "?"},    // not in code page 437
    };
    for (const KeyCase& c : cases) {
        const std::optional<BrowserKey> key = Read(c.key, c.code, c.modifiers);
        // An ASSERT, since the lines below dereference the optional; a row without a value ends
        // the test here.
        ASSERT_TRUE(key.has_value()) << c.key;
        // Checked apart from the text, so that an ordinary key wrongly marked as a break fails
        // even when its text is right.
        EXPECT_FALSE(key->isBreak) << c.key;
        EXPECT_EQ(key->text, c.expected) << c.key << " " << c.code;
    }
}

// Ctrl+C is the exception to the Ctrl+letter rule: by that rule it would be control code 3, but it
// must set isBreak instead, with or without Shift. Ctrl+Break is accepted under either key name,
// "Cancel" or "Pause".
TEST(ReadBrowserKey, CtrlCAndCtrlBreakAreTheBreak) {
    const KeyCase cases[] = {
        {"c", "KeyC", kCtrl, {}},
        {"C", "KeyC", {.shift = true, .ctrl = true}, {}},
        {"Cancel", "Pause", kCtrl, {}},
        {"Pause", "Pause", kCtrl, {}},
    };
    for (const KeyCase& c : cases) {
        const std::optional<BrowserKey> key = Read(c.key, c.code, c.modifiers);
        ASSERT_TRUE(key.has_value()) << c.key;
        EXPECT_TRUE(key->isBreak) << c.key;
    }
}

// Pause is here without Ctrl, the same key that is a break with it. F13 lies just past the last
// function key that has a code, and the event with empty names must be turned down too.
TEST(ReadBrowserKey, EventsThatAreNoKeyOfThePcGiveNothing) {
    const KeyCase cases[] = {
        {"Shift", "ShiftLeft", kShift, {}},   {"Control", "ControlLeft", kCtrl, {}},
        {"Dead", "BracketLeft", kNone, {}},   {"CapsLock", "CapsLock", kNone, {}},
        {"Pause", "Pause", kNone, {}},        {"F13", "F13", kNone, {}},
        {"", "", kNone, {}},
    };
    for (const KeyCase& c : cases) EXPECT_FALSE(Read(c.key, c.code, c.modifiers).has_value()) << c.key;
}

}  // namespace
}  // namespace zelvoria
