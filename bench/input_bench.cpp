// Decoding what a terminal sends: a burst of typed text, cursor and function keys, Alt keys and
// UTF-8 letters, as a paste or a held key delivers it in one read.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/terminal/key_decoder.hpp"

namespace zelvoria::bench {
namespace {

std::vector<std::uint8_t> Burst(std::size_t size) {
    // Plain letters and digits, arrows (CSI and SS3), F5 and F12, Alt+x, ñ and é, Enter.
    const std::string pattern = "abc123\x1b[A\x1bOB\x1b[15~\x1b[24~\x1bx\xc3\xb1\xc3\xa9\r";
    std::vector<std::uint8_t> bytes;
    while (bytes.size() + pattern.size() <= size) bytes.insert(bytes.end(), pattern.begin(), pattern.end());
    return bytes;
}

void BM_DecodeMixedBurst(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = Burst(static_cast<std::size_t>(state.range(0)));
    KeyDecoder decoder;
    std::size_t keys = 0;
    for (auto _ : state) {
        DecodedInput out;
        decoder.Feed(bytes, PitInstant{}, out);
        keys += out.keys.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    state.counters["keys/burst"] = static_cast<double>(keys) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DecodeMixedBurst)->Arg(64)->Arg(4096);

// One key at a time, as typing delivers it: the cost per read of a single byte.
void BM_DecodeSingleKey(benchmark::State& state) {
    const std::uint8_t key = '5';
    KeyDecoder decoder;
    for (auto _ : state) {
        DecodedInput out;
        decoder.Feed(std::span<const std::uint8_t>(&key, 1), PitInstant{}, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_DecodeSingleKey);

}  // namespace
}  // namespace zelvoria::bench
