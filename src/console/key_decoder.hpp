#pragma once
// Turns the bytes a terminal sends into key texts, as the PC keyboard would have given them.
// Pure: it is fed bytes with the instant they arrived and never reads a file itself. A lone Esc
// is told from the start of an escape sequence by the time that follows it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "key_text.hpp"
#include "pit_time.hpp"

namespace zelvoria {

struct DecodedInput {
    std::vector<KeyText> keys;  // in the order typed
    bool breakRequested = false;  // Ctrl+Break (or a terminal's Ctrl+C byte) was seen
};

class KeyDecoder {
public:
    // How long an Esc may wait for the rest of a sequence before it counts as the Esc key.
    static constexpr PitDuration kEscapeTimeout = PitDuration::FromNanoseconds(25'000'000);

    // Decodes `bytes` that arrived at `at`, appending complete keys to `out`.
    void Feed(std::span<const std::uint8_t> bytes, PitInstant at, DecodedInput& out);
    // Completes what can no longer grow by `now` (a lone Esc, a broken sequence).
    void Expire(PitInstant now, DecodedInput& out);
    // When Expire must next be called, if something is pending.
    std::optional<PitInstant> PendingDeadline() const;

private:
    std::string pending_;  // bytes of an unfinished sequence or UTF-8 character
    PitInstant pendingSince_{};
};

}  // namespace zelvoria
