#pragma once
// What a key read yields: "" for no key, one byte (the key's code page 437 code) for an ordinary
// key, two bytes (0, then the PC scan code) for a function, cursor, editing or Alt key.

#include <cstdint>
#include <string>

namespace zelvoria {

using KeyText = std::string;

inline KeyText OrdinaryKey(std::uint8_t code) { return KeyText(1, static_cast<char>(code)); }
inline KeyText ExtendedKey(std::uint8_t scanCode) {
    return KeyText{'\0', static_cast<char>(scanCode)};
}

}  // namespace zelvoria
