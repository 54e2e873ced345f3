// The screen model's hot paths: finding what changed between two screens, writing text into the
// model, and turning the sources' UTF-8 texts into code page 437.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_screens.hpp"
#include "console/cp437.hpp"
#include "console/terminal/screen_changes.hpp"

namespace zelvoria::bench {
namespace {

// Every cell differs: the notice replaced by the menu, the worst case of an update.
void BM_DiffNoticeToMenu(benchmark::State& state) {
    const ScreenCells shown = CellsOf(Screens().notice);
    const ScreenCells wanted = CellsOf(Screens().menu);
    for (auto _ : state) {
        auto runs = ChangedRuns(&shown, wanted);
        benchmark::DoNotOptimize(runs);
    }
}
BENCHMARK(BM_DiffNoticeToMenu);

// Nothing differs: the menu drawn again over itself, what every other key at the menu costs.
void BM_DiffUnchangedMenu(benchmark::State& state) {
    const ScreenCells shown = CellsOf(Screens().menu);
    for (auto _ : state) {
        auto runs = ChangedRuns(&shown, shown);
        benchmark::DoNotOptimize(runs);
    }
}
BENCHMARK(BM_DiffUnchangedMenu);

// A screen full of letters over a blank one: every cell compared, one run per row.
void BM_DiffFullScreenAllChanged(benchmark::State& state) {
    Screen blank;
    Screen full;
    for (int i = 0; i < Screen::kRows * Screen::kColumns; ++i) {
        const std::uint8_t code = static_cast<std::uint8_t>('A' + i % 26);
        full.WriteText(std::span<const std::uint8_t>(&code, 1));
    }
    const ScreenCells shown = CellsOf(blank);
    const ScreenCells wanted = CellsOf(full);
    for (auto _ : state) {
        auto runs = ChangedRuns(&shown, wanted);
        benchmark::DoNotOptimize(runs);
    }
}
BENCHMARK(BM_DiffFullScreenAllChanged);

void BM_CellsOfScreen(benchmark::State& state) {
    for (auto _ : state) {
        auto cells = CellsOf(Screens().menu);
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_CellsOfScreen);

// 24 rows of 79 codes written from a cleared screen, as a full screen of text is.
void BM_WriteFullScreenText(benchmark::State& state) {
    const std::vector<std::uint8_t> row = Utf8ToCp437(std::string(79, 'x'));
    for (auto _ : state) {
        Screen screen;
        screen.Clear();
        for (int i = 0; i < 24; ++i) {
            screen.WriteText(row);
            screen.NewLine();
        }
        benchmark::DoNotOptimize(screen);
    }
    state.SetItemsProcessed(state.iterations() * 24 * 79);
}
BENCHMARK(BM_WriteFullScreenText);

// One box-drawing row of the menu: three-byte UTF-8 glyphs and spaces.
void BM_Utf8ToCp437MenuRow(benchmark::State& state) {
    const std::string text = "                        ╔════════════════════════╗";
    for (auto _ : state) {
        auto codes = Utf8ToCp437(text);
        benchmark::DoNotOptimize(codes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Utf8ToCp437MenuRow);

}  // namespace
}  // namespace zelvoria::bench
