// Feeds arbitrary bytes to the key decoder in chunks at varied arrival times, with expiries in
// between, and checks what must hold for any input: every key has the shape of a key text, a
// digit key needs that digit among the bytes, the break flag follows the break byte exactly, and
// nothing stays pending once enough time has passed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "console/terminal/key_decoder.hpp"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

zelvoria::PitInstant AtMs(std::int64_t ms) {
    return zelvoria::PitInstant{} + zelvoria::PitDuration::FromNanoseconds(ms * 1'000'000);
}

}  // namespace

// The last byte seeds the split into chunks and their gaps; the bytes before it are the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> input(data, size - 1);
    std::uint32_t state = data[size - 1];
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    // Gaps around the Esc timeout of 25 ms, and some well past it.
    constexpr std::int64_t kGapsMs[] = {0, 0, 0, 1, 10, 24, 25, 26, 40, 1000};

    zelvoria::KeyDecoder decoder;
    zelvoria::DecodedInput out;
    std::int64_t ms = 0;
    for (std::size_t offset = 0; offset < input.size();) {
        const std::size_t length = std::min<std::size_t>(1 + next() % 24, input.size() - offset);
        decoder.Feed(input.subspan(offset, length), AtMs(ms), out);
        offset += length;
        if (const auto deadline = decoder.PendingDeadline()) Require(*deadline > AtMs(ms));
        ms += kGapsMs[next() % std::size(kGapsMs)];
        if (next() % 4 == 0) decoder.Expire(AtMs(ms), out);
    }
    decoder.Expire(AtMs(ms + 1000), out);
    Require(!decoder.PendingDeadline().has_value());

    const auto contains = [&input](std::uint8_t byte) {
        return std::find(input.begin(), input.end(), byte) != input.end();
    };
    Require(out.keys.size() <= input.size());
    Require(out.breakRequested == contains(3));
    for (const zelvoria::KeyText& key : out.keys) {
        Require(key.size() == 1 || (key.size() == 2 && key[0] == '\0'));
        if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
            Require(contains(static_cast<std::uint8_t>(key[0])));
        }
    }
    return 0;
}
