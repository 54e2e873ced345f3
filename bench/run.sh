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
set -euo pipefail
cd "$(dirname "$0")/.."

part=all
if [[ "${1:-}" == sweeps ]]; then
    part=sweeps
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
# Dropouts on a busy machine through PipeWire: the program's sweep against pw-cat with a 100 ms
# buffer, every core but three spinning, on a desktop's 256-frame graph (bench/pipewire_busy_dropouts.cpp).
pipewire_busy_dropouts() {
    local script=qa/audio/with_private_pipewire.sh
    [[ -x "$script" ]] || return 0
    echo "== Dropouts on a busy machine, private PipeWire (about a minute)"
    ZELVORIA_TEST_PIPEWIRE_QUANTUM=256 "$script" "$build/bench/zelvoria_pipewire_busy_dropouts" </dev/null |
        tee "$build/busy-dropouts-pipewire.md"
}
if [[ "$part" == sweeps ]]; then
    cmake --build "$build" -j"$(nproc)" --target zelvoria_sweep_figures
    machine
    sweep_figures "$@"
    exit 0
fi

cmake --build "$build" -j"$(nproc)" --target zelvoria zelvoria_bench zelvoria_audio_bench \
    zelvoria_console_probe zelvoria_figures zelvoria_sound_figures zelvoria_sweep_figures \
    zelvoria_pipewire_busy_dropouts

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
pipewire_busy_dropouts
