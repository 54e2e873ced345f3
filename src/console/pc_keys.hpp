#pragma once
// The PC's keys as the program reads them: the scan codes of the cursor, editing and function keys
// in each of their forms, of the letter keys that Alt reports, and the Alt forms of the other
// ordinary keys. Every edge that reads keys (terminal bytes, browser key events) turns them into
// these same key texts.

#include <array>
#include <cstdint>
#include <optional>

#include "console/key_text.hpp"

namespace zelvoria {

// The scan codes of one key without and with Shift, Ctrl and Alt; 0 where the PC has no such form.
struct KeyForms {
    std::uint8_t plain, shift, ctrl, alt;
};

inline constexpr KeyForms kHome{71, 0, 119, 151};
inline constexpr KeyForms kKeypadFive{76, 0, 143, 0};  // keypad 5 without Num Lock, "Begin" on a terminal
inline constexpr KeyForms kUp{72, 0, 141, 152};
inline constexpr KeyForms kPageUp{73, 0, 132, 153};
inline constexpr KeyForms kLeft{75, 0, 115, 155};
inline constexpr KeyForms kRight{77, 0, 116, 157};
inline constexpr KeyForms kEnd{79, 0, 117, 159};
inline constexpr KeyForms kDown{80, 0, 145, 160};
inline constexpr KeyForms kPageDown{81, 0, 118, 161};
inline constexpr KeyForms kInsert{82, 0, 146, 162};
inline constexpr KeyForms kDelete{83, 0, 147, 163};

constexpr KeyForms FunctionKey(int number) {  // F1 to F12, as the keys are numbered
    if (number == 11) return {133, 135, 137, 139};
    if (number == 12) return {134, 136, 138, 140};
    const auto offset = static_cast<std::uint8_t>(number - 1);
    return {static_cast<std::uint8_t>(59 + offset), static_cast<std::uint8_t>(84 + offset),
            static_cast<std::uint8_t>(94 + offset), static_cast<std::uint8_t>(104 + offset)};
}

// Scan codes of the letter keys, a to z, which Alt+letter reports.
inline constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a-m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n-z
};

// The modifiers held with a key.
struct Modifiers {
    bool shift = false, alt = false, ctrl = false;
};

// The PC form of the key for the modifiers held, falling back to the plain key where the PC has
// no such form (Shift+Up is just Up).
inline KeyText WithModifiers(const KeyForms& forms, Modifiers modifiers) {
    if (modifiers.ctrl && forms.ctrl != 0) return ExtendedKey(forms.ctrl);
    if (modifiers.alt && forms.alt != 0) return ExtendedKey(forms.alt);
    if (modifiers.shift && forms.shift != 0) return ExtendedKey(forms.shift);
    return ExtendedKey(forms.plain);
}

// Alt held with an ordinary key (its byte alone: a letter, a digit, Enter, Backspace ...).
inline std::optional<KeyText> AltKey(std::uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') return ExtendedKey(kLetterScanCodes[byte - 'a']);
    if (byte >= 'A' && byte <= 'Z') return ExtendedKey(kLetterScanCodes[byte - 'A']);
    if (byte >= '1' && byte <= '9') return ExtendedKey(static_cast<std::uint8_t>(120 + (byte - '1')));
    switch (byte) {
    case '0': return ExtendedKey(129);
    case '-': return ExtendedKey(130);
    case '=': return ExtendedKey(131);
    case 13: case 10: return ExtendedKey(28);  // Alt+Enter
    case 127: case 8: return ExtendedKey(14);  // Alt+Backspace
    default: return std::nullopt;
    }
}

}  // namespace zelvoria
