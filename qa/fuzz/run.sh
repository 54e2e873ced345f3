#!/usr/bin/env bash
# Builds the fuzz targets with clang and fuzzes each one for a bounded time, starting from its
# regression corpus. Usage: qa/fuzz/run.sh [build dir]   (default /tmp/zelvoria-fuzz)
# FUZZ_SECONDS sets the time per target (default 60). Exits non-zero when a target fails; the
# input that broke it is left in <build dir>/fuzz-artifacts/.
set -euo pipefail

build_dir=${1:-/tmp/zelvoria-fuzz}
seconds=${FUZZ_SECONDS:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --target zelvoria_fuzzers -j"$(nproc)"

artifacts="$build_dir/fuzz-artifacts"
mkdir -p "$artifacts"
status=0
for corpus in "$here"/corpus/*/; do
    name=$(basename "$corpus")
    fuzzer="$build_dir/qa/fuzz/zelvoria_${name}_fuzz"
    [[ -x $fuzzer ]] || continue
    # New inputs go to a scratch corpus; the one in the repository is only read.
    scratch="$build_dir/fuzz-corpus/$name"
    mkdir -p "$scratch"
    echo "== fuzzing $name for ${seconds}s"
    if ! "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="$artifacts/$name-" "$scratch" "$corpus"; then
        echo "== $name FAILED; see $artifacts" >&2
        status=1
    fi
done
exit $status
