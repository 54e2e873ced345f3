#include "web/browser_keys.hpp"

#include <array>
#include <utility>

#include "console/cp437.hpp"
#include "console/utf8.hpp"

namespace zelvoria {
namespace {

constexpr std::uint8_t kBreakCode = 3;  // Ctrl+C

struct NamedKey {
    std::string_view name;
    KeyForms forms;
};

constexpr std::array<NamedKey, 11> kNamedKeys{{
    {"ArrowUp", kUp},
    {"ArrowDown", kDown},
    {"ArrowLeft", kLeft},
    {"ArrowRight", kRight},
    {"Home", kHome},
    {"End", kEnd},
    {"PageUp", kPageUp},
    {"PageDown", kPageDown},
    {"Insert", kInsert},
    {"Delete", kDelete},
    {"Clear", kKeypadFive},
}};

std::optional<KeyText> FunctionKeyText(std::string_view key, Modifiers modifiers) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return std::nullopt;
    int number = 0;
    for (const char c : key.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 12) return std::nullopt;
    return WithModifiers(FunctionKey(number), modifiers);
}

// The ASCII letter or digit of a key's place, "KeyQ" or "Digit1", whatever the layout gives.
std::optional<std::uint8_t> PlaceCharacter(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key") return static_cast<std::uint8_t>(code[3] - 'A' + 'a');
    if (code.size() == 6 && code.substr(0, 5) == "Digit") return static_cast<std::uint8_t>(code[5]);
    return std::nullopt;
}

// The one character of a printable key's text, or nothing when the text is a key name.
std::optional<char32_t> SingleCharacter(std::string_view key) {
    if (key.empty()) return std::nullopt;
    const Utf8Step step = DecodeUtf8(key);
    if (step.kind != Utf8Step::Kind::Character || step.size != key.size()) return std::nullopt;
    return step.ch;
}

std::optional<BrowserKey> Key(KeyText text) { return BrowserKey{std::move(text), false}; }

std::optional<BrowserKey> ControlKeys(const BrowserKeyEvent& event) {
    const Modifiers m = event.modifiers;
    if (event.key == "Enter") return Key(m.alt ? ExtendedKey(28) : OrdinaryKey(m.ctrl ? 10 : 13));
    if (event.key == "Escape") return Key(OrdinaryKey(27));
    if (event.key == "Backspace") return Key(m.alt ? ExtendedKey(14) : OrdinaryKey(m.ctrl ? 127 : 8));
    if (event.key == "Tab") return Key(m.shift ? ExtendedKey(15) : OrdinaryKey(9));
    for (const NamedKey& named : kNamedKeys) {
        if (event.key == named.name) return Key(WithModifiers(named.forms, m));
    }
    if (auto function = FunctionKeyText(event.key, m)) return Key(std::move(*function));
    return std::nullopt;
}

}  // namespace

std::optional<BrowserKey> ReadBrowserKey(const BrowserKeyEvent& event) {
    const Modifiers m = event.modifiers;
    // Ctrl+Break: browsers name the key "Cancel", or "Pause" with Ctrl held.
    if (event.key == "Cancel" || (event.key == "Pause" && m.ctrl)) return BrowserKey{{}, true};
    if (auto control = ControlKeys(event)) return control;

    const std::optional<char32_t> character = SingleCharacter(event.key);
    if (!character) return std::nullopt;  // "Shift", "Dead", "CapsLock" ...
    const std::optional<std::uint8_t> place = PlaceCharacter(event.code);
    if (m.alt && !m.ctrl) {
        // Alt reports the key's place: Alt+Q is the Q key on any layout.
        const std::uint8_t ascii = place ? *place : (*character < 0x80 ? static_cast<std::uint8_t>(*character) : 0);
        if (auto alt = AltKey(ascii)) return Key(std::move(*alt));
        return std::nullopt;
    }
    if (m.ctrl && !m.alt) {
        // Ctrl+letter is the letter's control code, as a terminal sends it; Ctrl+C is the break.
        const char32_t letter = place && *place >= 'a' && *place <= 'z' ? *place : *character | 0x20;
        if (letter < 'a' || letter > 'z') return std::nullopt;
        const auto code = static_cast<std::uint8_t>(letter - 'a' + 1);
        if (code == kBreakCode) return BrowserKey{{}, true};
        return Key(OrdinaryKey(code));
    }
    // AltGr (Ctrl and Alt together on some systems) types a character like any other.
    if (*character < 0x20 || *character == 0x7F) return std::nullopt;
    // A character the code page lacks is a '?', as the terminal edition reads it.
    return Key(OrdinaryKey(UnicodeToCp437(*character).value_or('?')));
}

}  // namespace zelvoria
