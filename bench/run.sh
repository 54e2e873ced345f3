#!/usr/bin/env bash
# Builds the program and the benchmarks (Release) into build-bench/, runs the hot-path benchmarks
# (Google Benchmark) and then the figures of the real program and console layer in
# pseudo-terminals, and prints the figures as one table (also kept in build-bench/figures.md).
# ZELVORIA_BENCH_BUILD names another build directory.
# The figures with a sound device use private sound servers on a null sink: the program's figures
# under PulseAudio, and the sound output's own figures and the hearing sweep's holds and lag under
# each server there is a script for.
#   bench/run.sh [figures options, e.g. --quick]
#   bench/run.sh sweeps [runs]    only the hearing sweep's holds and lag (about a minute a server)
#   bench/run.sh web              only the web page's figures (in Debian's Chromium, about two
#                                 minutes; its own web build in build-bench-web/)
#   bench/run.sh busy             only the dropouts on a busy machine (about a minute a server)
set -euo pipefail
cd "$(dirname "$0")/.."

part=all
if [[ "${1:-}" == sweeps || "${1:-}" == web || "${1:-}" == busy ]]; then
    part="$1"
    shift
fi

./scripts/install-deps.sh test

build="${ZELVORIA_BENCH_BUILD:-build-bench}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZELVORIA_BUILD_BENCH=ON -DZELVORIA_BUILD_QA=OFF >/dev/null

machine() {
    echo "machine: $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), Linux $(uname -r), $(date -u +%Y-%m-%d)"
}
# The hearing sweep and the closing signal as heard: the hold of every stretch and the sweep's key
# tests against the heard tones, as the real-path test runs them (bench/sweep_figures.cpp).
sweep_figures() {
    local server script
    for server in pulse pipewire; do
        script="qa/audio/with_private_$server.sh"
        [[ -x "$script" ]] || continue
        echo "== The hearing sweep's holds and lag on a private $server server (about a minute)"
        ZELVORIA_TEST_PIPEWIRE_QUANTUM=256 "$script" "$build/bench/zelvoria_sweep_figures" "$@" </dev/null |
            tee "$build/sweeps-$server.md"
    done
}
# Dropouts on a busy machine through PipeWire: the program's sweep beside pw-cat with a 100 ms
# buffer, every core but three spinning, on a desktop's 256-frame graph (bench/pipewire_busy_dropouts.cpp).
pipewire_busy_dropouts() {
    local script=qa/audio/with_private_pipewire.sh
    [[ -x "$script" ]] || return 0
    echo "== Dropouts on a busy machine, private PipeWire (about a minute)"
    ZELVORIA_TEST_BUSY=1 ZELVORIA_TEST_PIPEWIRE_QUANTUM=256 "$script" "$build/bench/zelvoria_pipewire_busy_dropouts" </dev/null |
        tee "$build/busy-dropouts-pipewire.md"
}
# The web page (bench/web/): its size, start to the notice painted, present to paint, the cost of
# waiting at the menu, the waits' lateness, and its tones at a private PulseAudio's sink against
# the heard instants the program is told. Needs Debian's emscripten and chromium (install-deps.sh).
web_figures() {
    local web="${ZELVORIA_BENCH_WEB_BUILD:-build-bench-web}" page
    page="$(JOBS="${JOBS:-$(nproc)}" ./scripts/build-web.sh "$web" | tail -n1)"
    cmake --build "$build" -j"${JOBS:-$(nproc)}" --target zelvoria_timed_monitor_recorder >/dev/null
    echo "== The web page in Debian's Chromium (about two minutes)"
    {
        echo "page size: $(stat -c %s "$page") bytes, $(gzip -9c "$page" | wc -c) gzipped"
        ZELVORIA_PAGE="$page" qa/audio/with_private_pulse.sh node bench/web/page_figures.mjs </dev/null
        ZELVORIA_PAGE="$page" node bench/web/wait_lateness.mjs </dev/null
        ZELVORIA_PAGE="$page" ZELVORIA_RECORDER="$build/bench/zelvoria_timed_monitor_recorder" \
            qa/audio/with_private_pulse.sh node bench/web/tone_onsets.mjs </dev/null
    } | tee "$build/web.md"
}
if [[ "$part" == web ]]; then
    machine
    web_figures
    exit 0
fi

# Dropouts in 15 s of the hearing sweep with busy loops on all but three cores: through the
# program's output, then through the server's own client with a 100 ms buffer, in the same run
# (bench/busy_dropouts.cpp). A server counts once it has a reference client here: the command reads
# the sweep as raw 48 kHz mono floats on its standard input.
reference_client() {
    case "$1" in
        pulse) echo "pacat --raw --format=float32le --rate=48000 --channels=1 --latency-msec=100" ;;
        *) return 1 ;;
    esac
}
busy_dropouts() {
    local server script client words
    for server in pulse pipewire; do
        script="qa/audio/with_private_$server.sh"
        [[ -x "$script" ]] || continue
        client="$(reference_client "$server")" || continue
        read -ra words <<<"$client"
        echo "== Dropouts in 15 s of the sweep, all but three cores busy, on a private $server server"
        "$script" "$build/bench/zelvoria_busy_dropouts" 15 -- "${words[@]}" </dev/null | tee "$build/busy-$server.md"
    done
}
if [[ "$part" == busy ]]; then
    cmake --build "$build" -j"$(nproc)" --target zelvoria_busy_dropouts zelvoria_pipewire_busy_dropouts
    machine
    busy_dropouts
    pipewire_busy_dropouts
    exit 0
fi

if [[ "$part" == sweeps ]]; then
    cmake --build "$build" -j"$(nproc)" --target zelvoria_sweep_figures
    machine
    sweep_figures "$@"
    exit 0
fi

cmake --build "$build" -j"$(nproc)" --target zelvoria zelvoria_bench zelvoria_audio_bench \
    zelvoria_console_probe zelvoria_figures zelvoria_sound_figures zelvoria_sweep_figures \
    zelvoria_pipewire_busy_dropouts zelvoria_busy_dropouts

echo "== Hot paths (Google Benchmark)"
"$build/bench/zelvoria_bench" --benchmark_min_time=0.2 </dev/null | tee "$build/benchmarks.txt"
"$build/bench/zelvoria_audio_bench" --benchmark_min_time=0.2 </dev/null | tee -a "$build/benchmarks.txt"

echo "== Figures of the program in a pseudo-terminal (about a minute)"
with_sound=()
if command -v pulseaudio >/dev/null 2>&1; then
    with_sound=(qa/audio/with_private_pulse.sh)
fi
"${with_sound[@]}" "$build/bench/zelvoria_figures" "$@" </dev/null >"$build/figures.md"
machine
cat "$build/figures.md"

for server in pulse pipewire; do
    script="qa/audio/with_private_$server.sh"
    [[ -x "$script" ]] || continue
    echo "== Sound output on a private $server server (about 40 s)"
    # A desktop's graph cycle (256 frames), as the figures in docs/performance.md were taken.
    ZELVORIA_TEST_PIPEWIRE_QUANTUM=256 "$script" "$build/bench/zelvoria_sound_figures" </dev/null |
        tee "$build/sound-$server.md"
done
sweep_figures
busy_dropouts
pipewire_busy_dropouts
if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then web_figures; fi
