// Rendering cost of the band-limited square waves: one second of sound, in the callback's own
// buffer size, for pitches from the most harmonics (lowest) to a lone fundamental.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "console/sound/square_wave_renderer.hpp"

namespace zelvoria {
namespace {

void RenderOneSecond(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    const auto hz = static_cast<std::int32_t>(state.range(1));
    constexpr int kFramesPerCallback = 256;
    std::vector<float> buffer(kFramesPerCallback);
    for (auto _ : state) {
        SquareWaveRenderer renderer(rate);
        auto ring = std::make_unique<ToneRing>();
        ring->Push({PitInstant{}, PitInstant{} + PitDuration::FromSeconds(2.0),
                    static_cast<std::int32_t>(kPitchClockHz / hz)});
        for (std::int64_t frame = 0; frame < rate; frame += kFramesPerCallback) {
            renderer.Render(buffer.data(), kFramesPerCallback, 1, frame, *ring);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.counters["harmonics"] = SquareWaveRenderer(rate).HarmonicCount(static_cast<std::int32_t>(kPitchClockHz / hz));
}
BENCHMARK(RenderOneSecond)
    ->ArgsProduct({{44100, 48000, 96000}, {37, 100, 1000, 5000, 15000}})
    ->ArgNames({"rate", "hz"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvoria
