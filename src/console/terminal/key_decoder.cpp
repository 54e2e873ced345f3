#include "console/terminal/key_decoder.hpp"

#include <array>
#include <string_view>

#include "console/cp437.hpp"
#include "console/pc_keys.hpp"
#include "console/utf8.hpp"

namespace zelvoria {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kBreakByte = 3;  // Ctrl+C, when the terminal hands it over as a byte
constexpr std::size_t kMaxParameterBytes = 64;

// The xterm modifier parameter: 1 + a bit set of Shift 1, Alt 2, Ctrl 4, Meta 8 (Meta counts as
// Alt). Nothing for a value no key sends.
std::optional<Modifiers> ModifiersFromParameter(int parameter) {
    if (parameter > 16) return std::nullopt;
    if (parameter < 2) return Modifiers{};
    const int bits = parameter - 1;
    return Modifiers{(bits & 1) != 0, (bits & 2) != 0 || (bits & 8) != 0, (bits & 4) != 0};
}

const KeyForms* CursorKeyForFinal(std::uint8_t final) {
    switch (final) {
    case 'A': return &kUp;
    case 'B': return &kDown;
    case 'C': return &kRight;
    case 'D': return &kLeft;
    case 'H': return &kHome;
    case 'F': return &kEnd;
    case 'E': return &kKeypadFive;
    default: return nullptr;
    }
}

// The key of "ESC [ n ~": editing keys and F1 to F12 as xterm, rxvt and the Linux console number them.
std::optional<KeyForms> TildeKey(int number) {
    switch (number) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: case 12: case 13: case 14: case 15: return FunctionKey(number - 10);
    case 17: case 18: case 19: case 20: case 21: return FunctionKey(number - 11);
    case 23: case 24: return FunctionKey(number - 12);
    default: return std::nullopt;  // bracketed-paste markers 200 and 201 among others
    }
}

// Numeric parameters separated by ';' (an empty one is 0). Nothing for private or unusual forms,
// which no key uses.
std::optional<std::vector<int>> ParseParameters(std::string_view text) {
    std::vector<int> parameters(1, 0);
    for (char c : text) {
        if (c == ';') {
            parameters.push_back(0);
        } else if (c >= '0' && c <= '9') {
            int& value = parameters.back();
            if (value < 100000) value = value * 10 + (c - '0');
        } else {
            return std::nullopt;  // '<', '?', ':' or intermediate bytes: mouse reports, replies
        }
    }
    return parameters;
}

// `modifiers` with Alt added when `alt`: the sequence came after an ESC of its own.
Modifiers AltAdded(Modifiers modifiers, bool alt) {
    modifiers.alt = modifiers.alt || alt;
    return modifiers;
}

std::optional<KeyText> CsiKey(std::string_view parameterText, std::uint8_t final, bool alt) {
    const auto parameters = ParseParameters(parameterText);
    if (!parameters) return std::nullopt;
    const int first = (*parameters)[0];
    const auto given = ModifiersFromParameter(parameters->size() > 1 ? (*parameters)[1] : 0);
    if (!given || parameters->size() > 2) return std::nullopt;
    const Modifiers modifiers = AltAdded(*given, alt);
    // Keys named by the final byte carry 1 first when modified; anything else there is a report
    // (the cursor position report ends in 'R', like F3).
    const bool plainFirst = first <= 1;

    if (const KeyForms* cursor = CursorKeyForFinal(final)) {
        if (!plainFirst) return std::nullopt;
        return WithModifiers(*cursor, modifiers);
    }
    switch (final) {
    case 'P': case 'Q': case 'R': case 'S':
        if (!plainFirst) return std::nullopt;
        return WithModifiers(FunctionKey(final - 'P' + 1), modifiers);
    case 'Z': return ExtendedKey(15);  // Shift+Tab, which has no Alt form
    case 'a': case 'b': case 'c': case 'd':  // rxvt's shifted arrows
        return WithModifiers(*CursorKeyForFinal(static_cast<std::uint8_t>(final - 'a' + 'A')),
                             AltAdded({.shift = true}, alt));
    case '~': case '^': case '@': {  // rxvt marks Ctrl with '^' and Ctrl+Shift with '@'
        const auto key = TildeKey(first);
        if (!key) return std::nullopt;
        return WithModifiers(*key, final == '~' ? modifiers : AltAdded({.ctrl = true}, alt));
    }
    default: return std::nullopt;
    }
}

std::optional<KeyText> Ss3Key(std::string_view parameterText, std::uint8_t final, bool alt) {
    const auto parameters = ParseParameters(parameterText);
    if (!parameters) return std::nullopt;
    // Older terminals put the modifier alone between ESC O and the final byte.
    const auto given = ModifiersFromParameter(parameters->back());
    if (!given || parameters->size() > 2) return std::nullopt;
    const Modifiers modifiers = AltAdded(*given, alt);

    if (const KeyForms* cursor = CursorKeyForFinal(final)) return WithModifiers(*cursor, modifiers);
    switch (final) {
    case 'P': case 'Q': case 'R': case 'S': return WithModifiers(FunctionKey(final - 'P' + 1), modifiers);
    case 'M': return modifiers.alt ? ExtendedKey(28) : OrdinaryKey(13);  // keypad Enter, as Enter
    case 'a': case 'b': case 'c': case 'd':  // rxvt's Ctrl+arrows
        return WithModifiers(*CursorKeyForFinal(static_cast<std::uint8_t>(final - 'a' + 'A')),
                             AltAdded({.ctrl = true}, alt));
    default: return std::nullopt;
    }
}

// Whether a complete sequence no key of the tables sends is still a key press: anything in the
// form keys take (numeric parameters) except the reports a terminal sends of its own accord or
// in answer: focus changes, mouse events, paste markers, positions and window sizes.
bool IsUnknownKey(bool csi, std::string_view parameterText, std::uint8_t final) {
    const auto parameters = ParseParameters(parameterText);
    if (!parameters) return false;  // private forms ('<', '?', '>'): mouse reports and replies
    if (!csi) return true;
    const int first = (*parameters)[0];
    switch (final) {
    case 'I': case 'O': return !parameterText.empty();  // focus in and out
    case 'M': case 'm': case 't': return false;         // mouse reports, window reports
    case 'R': return first <= 1;                        // a cursor position report
    case '~': return first != 200 && first != 201;      // bracketed-paste markers
    default: return true;
    }
}

// rxvt's Shift form of an editing or function key: "ESC [ n $", its number followed at once by
// a '$' (in a sequence a terminal sends of its own, a '$' comes after parameters with a ';').
bool IsRxvtShiftedKey(std::string_view parameterText) {
    return !parameterText.empty() &&
           parameterText.find_first_not_of("0123456789") == std::string_view::npos;
}

KeyText RxvtShiftedKey(std::string_view digits, bool alt) {
    const auto parameters = ParseParameters(digits);
    const auto key = TildeKey((*parameters)[0]);
    if (!key) return ExtendedKey(KeyDecoder::kUnknownKeyScanCode);
    return WithModifiers(*key, {.shift = true, .alt = alt});
}

bool IsParameterByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }  // intermediates too
bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

void KeyDecoder::Feed(std::span<const std::uint8_t> bytes, PitInstant at, DecodedInput& out) {
    Expire(at, out);  // what waited too long is complete before the new bytes are read
    bool afterCarriageReturn = false;
    for (std::uint8_t byte : bytes) {
        // A terminal that ends lines with CR LF sends both for one press of Enter.
        if (byte == 10 && afterCarriageReturn) {
            afterCarriageReturn = false;
            continue;
        }
        Step(byte, out);
        afterCarriageReturn = byte == 13 && state_ == State::Ground;  // the CR was a key
    }
    // Pending input waits for its rest until the timeout has passed since its last byte.
    if (state_ != State::Ground) pendingSince_ = at;
}

void KeyDecoder::Expire(PitInstant now, DecodedInput& out) {
    if (state_ == State::Ground || now < pendingSince_ + kEscapeTimeout) return;
    // st's Ctrl+Delete is the start of a mouse report with nothing after it. Alt with it still
    // gives the Ctrl form, as it would in a sequence with both.
    if (state_ == State::MouseReport && mouseBytesLeft_ == 3) {
        out.keys.push_back(WithModifiers(kDelete, {.ctrl = true}));
        Enter(State::Ground);
        return;
    }
    // An ESC before what is left unfinished was the Esc key, pressed just before.
    if (altPrefix_) out.keys.push_back(OrdinaryKey(kEscape));
    switch (state_) {
    case State::Escape: out.keys.push_back(OrdinaryKey(kEscape)); break;
    case State::DcsOrAltP: out.keys.push_back(ExtendedKey(kLetterScanCodes['p' - 'a'])); break;
    case State::Ss3:  // Alt+Shift+O sends the same bytes as the start of a sequence
        if (pending_.empty()) out.keys.push_back(ExtendedKey(kLetterScanCodes['o' - 'a']));
        break;
    case State::Csi:  // Alt+[, the PC's own code
        if (pending_.empty() && !overlong_) out.keys.push_back(ExtendedKey(26));
        break;
    case State::ControlString:  // Alt+], Alt+^ or Alt+_ alone: the introducer and nothing more
        if (pending_ == "]") out.keys.push_back(ExtendedKey(27));  // the PC's own code
        else if (!pending_.empty()) out.keys.push_back(ExtendedKey(kUnknownKeyScanCode));
        break;
    default: break;  // an unfinished sequence, report or character is dropped
    }
    Enter(State::Ground);
}

std::optional<PitInstant> KeyDecoder::PendingDeadline() const {
    if (state_ == State::Ground) return std::nullopt;
    return pendingSince_ + kEscapeTimeout;
}

void KeyDecoder::Enter(State state) {
    state_ = state;
    pending_.clear();
    overlong_ = false;
    if (state == State::Ground) altPrefix_ = false;
}

void KeyDecoder::Finish(std::optional<KeyText> key, DecodedInput& out) {
    if (key) out.keys.push_back(std::move(*key));
    else if (altPrefix_) out.keys.push_back(OrdinaryKey(kEscape));  // a report after the Esc key
    Enter(State::Ground);
}

void KeyDecoder::Restart(std::uint8_t byte, DecodedInput& out) {
    Finish(std::nullopt, out);
    Step(byte, out);
}

void KeyDecoder::Step(std::uint8_t byte, DecodedInput& out) {
    // The break byte is never a key, wherever it turns up, and leaves what is pending alone.
    if (byte == kBreakByte) {
        out.breakRequested = true;
        return;
    }
    switch (state_) {
    case State::Ground: StepGround(byte, out); break;
    case State::Escape: StepEscape(byte, out); break;
    case State::Csi:
        if (pending_.empty() && !overlong_ && byte == 'M') {  // X10 mouse report: three raw bytes follow
            Enter(State::MouseReport);
            mouseBytesLeft_ = 3;
        } else if (pending_.empty() && !overlong_ && byte == '[') {
            Enter(State::LinuxFunctionKey);
        } else if (byte == '$' && !overlong_ && IsRxvtShiftedKey(pending_)) {
            Finish(RxvtShiftedKey(pending_, altPrefix_), out);
        } else {
            StepParameters(byte, out);
        }
        break;
    case State::Ss3: StepParameters(byte, out); break;
    case State::LinuxFunctionKey:
        if (byte >= 'A' && byte <= 'E') {
            Finish(WithModifiers(FunctionKey(byte - 'A' + 1), {.alt = altPrefix_}), out);
        } else if (IsFinalByte(byte)) {
            Finish(ExtendedKey(kUnknownKeyScanCode), out);
        } else {
            Restart(byte, out);
        }
        break;
    case State::DcsOrAltP:
        Enter(State::ControlString);
        Step(byte, out);
        break;
    case State::ControlString:
        pending_.clear();  // no longer a lone introducer
        if (byte == 7) Enter(State::Ground);  // BEL ends it as xterm allows
        else if (byte == kEscape) Enter(State::ControlStringEscape);
        break;
    case State::ControlStringEscape:
        if (byte == '\\') {
            Enter(State::Ground);
        } else {  // the ESC began something new
            Enter(State::Escape);
            Step(byte, out);
        }
        break;
    case State::MouseReport:
        if (--mouseBytesLeft_ == 0) Finish(std::nullopt, out);
        break;
    case State::Utf8: StepUtf8(byte, out); break;
    }
}

void KeyDecoder::StepGround(std::uint8_t byte, DecodedInput& out) {
    if (byte == kEscape) {
        Enter(State::Escape);
    } else if (byte == 0) {
        out.keys.push_back(ExtendedKey(3));  // Ctrl+@, as the PC reports Ctrl+2
    } else if (byte == 13 || byte == 10) {
        out.keys.push_back(OrdinaryKey(13));  // Enter, whichever line end the terminal sends
    } else if (byte == 127 || byte == 8) {
        out.keys.push_back(OrdinaryKey(8));  // Backspace
    } else if (byte < 0x80) {
        out.keys.push_back(OrdinaryKey(byte));  // Tab, Ctrl+letter, printable ASCII
    } else if (Utf8SequenceLength(byte) != 0) {
        Enter(State::Utf8);
        pending_.push_back(static_cast<char>(byte));
    }
    // Any other byte cannot start a UTF-8 character and is dropped.
}

void KeyDecoder::StepEscape(std::uint8_t byte, DecodedInput& out) {
    if (byte == kEscape) {
        // ESC ESC: Alt with a key that sends a sequence, if one follows. A third ESC makes the
        // first the Esc key.
        if (altPrefix_) out.keys.push_back(OrdinaryKey(kEscape));
        altPrefix_ = true;
        return;
    }
    if (altPrefix_) {
        if (byte == '[') {
            Enter(State::Csi);
            return;
        }
        if (byte == 'O') {
            Enter(State::Ss3);
            return;
        }
        // No sequence follows: the first ESC was the Esc key, the second starts afresh.
        out.keys.push_back(OrdinaryKey(kEscape));
        altPrefix_ = false;
    }
    switch (byte) {
    case '[': Enter(State::Csi); return;
    case 'O': Enter(State::Ss3); return;
    case 'P': Enter(State::DcsOrAltP); return;
    case ']': case '_': case '^':  // OSC, APC, PM; kept to tell Alt with these keys by its timeout
        Enter(State::ControlString);
        pending_.push_back(static_cast<char>(byte));
        return;
    default: break;
    }
    if (const auto alt = AltKey(byte)) {
        out.keys.push_back(*alt);
        Enter(State::Ground);
    } else if (byte >= 0x20 && byte < 0x7F) {
        out.keys.push_back(OrdinaryKey(byte));  // Alt with a key the PC gives no Alt code: the key
        Enter(State::Ground);
    } else if (byte < 0x20) {
        out.keys.push_back(OrdinaryKey(kEscape));
        Restart(byte, out);
    } else {
        Restart(byte, out);  // Alt with a non-ASCII character: the character
    }
}

void KeyDecoder::StepParameters(std::uint8_t byte, DecodedInput& out) {
    if (IsParameterByte(byte)) {
        if (pending_.size() < kMaxParameterBytes) pending_.push_back(static_cast<char>(byte));
        else overlong_ = true;  // skipped to its final byte, then dropped whole
    } else if (IsFinalByte(byte)) {
        std::optional<KeyText> key;
        if (!overlong_) {
            const bool csi = state_ == State::Csi;
            key = csi ? CsiKey(pending_, byte, altPrefix_) : Ss3Key(pending_, byte, altPrefix_);
            if (!key && IsUnknownKey(csi, pending_, byte)) key = ExtendedKey(kUnknownKeyScanCode);
        }
        Finish(std::move(key), out);
    } else {
        Restart(byte, out);  // a control or non-ASCII byte breaks the sequence off
    }
}

void KeyDecoder::StepUtf8(std::uint8_t byte, DecodedInput& out) {
    const auto lead = static_cast<std::uint8_t>(pending_[0]);
    const bool fits = pending_.size() == 1 ? Utf8SecondByteFits(lead, byte) : (byte & 0xC0) == 0x80;
    if (!fits) {
        Restart(byte, out);  // the broken start is dropped
        return;
    }
    pending_.push_back(static_cast<char>(byte));
    if (pending_.size() < Utf8SequenceLength(lead)) return;
    const Utf8Step step = DecodeUtf8(pending_);
    // A character code page 437 lacks is still a key press.
    out.keys.push_back(OrdinaryKey(UnicodeToCp437(step.ch).value_or('?')));
    Enter(State::Ground);
}

}  // namespace zelvoria
