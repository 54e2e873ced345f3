#pragma once
// Strict UTF-8 decoding, one character at a time, shared by the text conversion and the key
// decoder. Overlong forms, surrogates and values above U+10FFFF are rejected.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelvoria {

struct Utf8Step {
    enum class Kind {
        Character,   // `ch` holds a whole, valid character
        Invalid,     // the bytes read are no valid start of a character
        Incomplete,  // a valid start that the input ends too soon to finish
    };
    Kind kind;
    char32_t ch;       // the character, when `kind` is character
    std::size_t size;  // bytes taken: the whole character, or the bad or unfinished prefix (>= 1)
};

// How many bytes a character starting with `lead` has, or 0 if `lead` cannot start one.
std::size_t Utf8SequenceLength(std::uint8_t lead);

// Whether `next` may follow `lead` as the second byte of a character (this is where overlong
// forms, surrogates and values above U+10FFFF are told apart).
bool Utf8SecondByteFits(std::uint8_t lead, std::uint8_t next);

// Decodes the character at the front of `bytes`, which must not be empty.
Utf8Step DecodeUtf8(std::string_view bytes);

}  // namespace zelvoria
