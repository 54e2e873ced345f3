#pragma once
// Turns the bytes a terminal sends into key texts, as the PC keyboard would have given them.
// Pure: it is fed bytes with the instant they arrived and never reads a file itself. A lone Esc
// is told from the start of an escape sequence by the time that follows it, and an ESC just
// before a whole sequence is Alt held with that key (rxvt's way), one key.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/key_text.hpp"
#include "console/pit_time.hpp"

namespace zelvoria {

struct DecodedInput {
    std::vector<KeyText> keys;  // in the order typed
    bool breakRequested = false;  // Ctrl+Break (or a terminal's Ctrl+C byte) was seen
};

class KeyDecoder {
public:
    // How long an Esc may wait for the rest of a sequence before it counts as the Esc key.
    static constexpr PitDuration kEscapeTimeout = PitDuration::FromNanoseconds(25'000'000);
    // The scan code of a key the PC keyboard does not have (a complete sequence no table here
    // knows: F13, a key of some other keyboard). No PC key has it, so the key answers every wait
    // for any key and matches no choice; 0 would read as the BIOS's Ctrl+Break entry.
    static constexpr std::uint8_t kUnknownKeyScanCode = 255;

    // Decodes `bytes` that arrived at `at`, appending complete keys to `out`.
    void Feed(std::span<const std::uint8_t> bytes, PitInstant at, DecodedInput& out);
    // Completes what can no longer grow by `now` (a lone Esc, a broken sequence).
    void Expire(PitInstant now, DecodedInput& out);
    // When Expire must next be called, if something is pending.
    std::optional<PitInstant> PendingDeadline() const;

private:
    enum class State {
        Ground,               // between keys
        Escape,               // after ESC: the Esc key, an Alt key or the start of a sequence
        Csi,                  // ESC [ and its parameters
        LinuxFunctionKey,     // ESC [ [, the console's F1 to F5
        Ss3,                  // ESC O and its parameters
        DcsOrAltP,            // ESC P: a device control string, or Alt+P if nothing follows
        ControlString,        // OSC, DCS, APC or PM text, skipped up to its terminator
        ControlStringEscape,  // an ESC inside such a text: ESC \ ends it
        MouseReport,          // the three raw bytes after ESC [ M, or st's Ctrl+Delete if none come
        Utf8,                 // the lead and continuation bytes of one character so far
    };

    void Step(std::uint8_t byte, DecodedInput& out);
    void StepGround(std::uint8_t byte, DecodedInput& out);
    void StepEscape(std::uint8_t byte, DecodedInput& out);
    void StepParameters(std::uint8_t byte, DecodedInput& out);
    void StepUtf8(std::uint8_t byte, DecodedInput& out);
    // Back to ground with `key` given, if the sequence was one; else an Alt prefix read before
    // it was the Esc key.
    void Finish(std::optional<KeyText> key, DecodedInput& out);
    // Back to ground, then `byte` read afresh: it cannot belong to what was pending.
    void Restart(std::uint8_t byte, DecodedInput& out);
    void Enter(State state);

    State state_ = State::Ground;
    std::string pending_;  // parameter bytes of a sequence (at most a bound) or of a UTF-8 character
    bool overlong_ = false;  // the sequence outgrew the bound and is skipped to its final byte
    bool altPrefix_ = false;  // an ESC came before the one that began what is pending
    int mouseBytesLeft_ = 0;
    PitInstant pendingSince_{};  // when the last byte of what is pending arrived
};

}  // namespace zelvoria
