// Presenting screens through the real renderer (ncursesw) into a pseudo-terminal that nobody
// shows: a full repaint of the menu, an update from the notice to the menu, one changed glyph,
// and an unchanged screen. Standard output points at the pseudo-terminal only while a benchmark
// runs, and a thread drains the other end so writes never block.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "bench_screens.hpp"
#include "console/terminal/terminal_renderer.hpp"

namespace zelvoria::bench {
namespace {

class OffscreenTerminal {
public:
    OffscreenTerminal() {
        winsize size{};
        size.ws_row = Screen::kRows;
        size.ws_col = Screen::kColumns;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
        setenv("TERM", "xterm-256color", 1);
        std::cout.flush();
        std::fflush(stdout);
        savedStdout_ = dup(STDOUT_FILENO);
        dup2(slave_, STDOUT_FILENO);
        drain_ = std::thread([this] { Drain(); });
    }
    ~OffscreenTerminal() {
        std::fflush(stdout);
        dup2(savedStdout_, STDOUT_FILENO);
        close(savedStdout_);
        stop_ = true;
        drain_.join();
        close(slave_);
        close(master_);
    }
    OffscreenTerminal(const OffscreenTerminal&) = delete;
    OffscreenTerminal& operator=(const OffscreenTerminal&) = delete;

    // Bytes the terminal has received so far, once it has been quiet for a moment.
    std::int64_t SettledBytes() {
        std::int64_t before = -1;
        while (before != bytes_.load()) {
            before = bytes_.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return before;
    }

private:
    void Drain() {
        char buffer[65536];
        while (!stop_) {
            pollfd ready{master_, POLLIN, 0};
            if (poll(&ready, 1, 10) <= 0) continue;
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got > 0) bytes_ += got;
        }
    }

    int master_ = -1;
    int slave_ = -1;
    int savedStdout_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> bytes_{0};
    std::thread drain_;
};

// Runs `step` in the benchmark loop on a renderer that already shows `first`, and reports the
// bytes each step wrote.
template <typename Step>
void PresentLoop(benchmark::State& state, const Screen& first, Step step) {
    OffscreenTerminal terminal;
    {
        TerminalRenderer renderer;
        renderer.Show(&first);
        const std::int64_t before = terminal.SettledBytes();
        std::int64_t i = 0;
        for (auto _ : state) step(renderer, i++);
        const std::int64_t written = terminal.SettledBytes() - before;
        state.counters["bytes/present"] = static_cast<double>(written) / static_cast<double>(state.iterations());
    }
}

void BM_PresentMenuAfresh(benchmark::State& state) {
    const Screen& menu = Screens().menu;
    PresentLoop(state, menu, [&](TerminalRenderer& renderer, std::int64_t) {
        renderer.Invalidate();
        renderer.Show(&menu);
    });
}
BENCHMARK(BM_PresentMenuAfresh);

void BM_PresentNoticeToMenu(benchmark::State& state) {
    const Screen& notice = Screens().notice;
    const Screen& menu = Screens().menu;
    PresentLoop(state, notice, [&](TerminalRenderer& renderer, std::int64_t i) {
        renderer.Show(i % 2 == 0 ? &menu : &notice);
    });
}
BENCHMARK(BM_PresentNoticeToMenu);

void BM_PresentOneGlyph(benchmark::State& state) {
    const Screen& menu = Screens().menu;
    Screen withGlyph = menu;
    withGlyph.Locate(12, 1);
    const std::uint8_t bar = 177;  // ▒
    withGlyph.WriteText(std::span<const std::uint8_t>(&bar, 1));
    PresentLoop(state, menu, [&](TerminalRenderer& renderer, std::int64_t i) {
        renderer.Show(i % 2 == 0 ? &withGlyph : &menu);
    });
}
BENCHMARK(BM_PresentOneGlyph);

void BM_PresentUnchanged(benchmark::State& state) {
    const Screen& menu = Screens().menu;
    PresentLoop(state, menu, [&](TerminalRenderer& renderer, std::int64_t) { renderer.Show(&menu); });
}
BENCHMARK(BM_PresentUnchanged);

}  // namespace
}  // namespace zelvoria::bench
