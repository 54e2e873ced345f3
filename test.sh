#!/usr/bin/env bash
# Installs everything, builds and runs every test: the plain build in build/, the web page and its
# tests (unit tests in Node, the page in Chromium) in build-web/, then the whole suite
# under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, then under
# ThreadSanitizer in build-tsan/, then the fuzzers (built with clang in build-fuzz/) for
# FUZZ_SECONDS each. Stops at the first failure. Needs no terminal: the end-to-end tests make
# their own pseudo-terminals.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh test

jobs="$(nproc)"
summaries=()
total_tests=0
total_failed=0

# configure_and_build <dir> <cmake options...>
configure_and_build() {
    local dir="$1"
    shift
    echo "== Building $dir (at ${SECONDS} s)"
    cmake -S . -B "$dir" -DZELVORIA_BUILD_QA=ON "$@"
    cmake --build "$dir" -j"$jobs"
}

# Sanitizer reports go to files under <dir>/sanitizer-reports: the program under test sets its
# standard error aside while it owns the terminal, so a report written there would be lost.
reports_of() {
    echo "$PWD/$1/sanitizer-reports"
}

# run_ctest <dir> [<command prefix...>]: runs the tests of <dir>, through the prefix if given, and
# keeps CTest's summary line for the end. Any sanitizer report is shown and fails the run, even
# from a process whose exit status a test did not look at.
run_ctest() {
    local dir="$1"
    shift
    local reports
    reports="$(reports_of "$dir")"
    rm -rf "$reports"
    mkdir -p "$reports"
    echo "== Testing $dir (at ${SECONDS} s)"
    local status=0
    "$@" ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs" </dev/null 2>&1 |
        tee "$dir/ctest.log" || status=$?
    local report
    for report in "$reports"/*; do
        [[ -f "$report" ]] || continue
        echo "== Sanitizer report $report"
        cat "$report"
        ((status != 0)) || status=1
    done
    ((status == 0)) || exit "$status"
    local summary
    summary="$(grep -E '^[0-9]+% tests passed' "$dir/ctest.log" | tail -n 1)"
    summaries+=("$dir: $summary")
    if [[ "$summary" =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
        total_failed=$((total_failed + BASH_REMATCH[1]))
        total_tests=$((total_tests + BASH_REMATCH[2]))
    fi
}

configure_and_build build -DCMAKE_BUILD_TYPE=Release
run_ctest build

echo "== Building build-web (at ${SECONDS} s)"
QA=ON JOBS="$jobs" ./scripts/build-web.sh build-web
run_ctest build-web

configure_and_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DZELVORIA_SANITIZE=address;undefined"
run_ctest build-asan env \
    ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:log_path=$(reports_of build-asan)/asan" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$(reports_of build-asan)/ubsan"

# ThreadSanitizer needs a memory layout that address-space randomisation can break; run its tests
# without randomisation where the machine allows it. Its suppressions name only libraries that
# it cannot see into (see the file).
configure_and_build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVORIA_SANITIZE=thread
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    no_aslr=(setarch "$(uname -m)" -R)
fi
run_ctest build-tsan "${no_aslr[@]}" env \
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan-suppressions.txt:log_path=$(reports_of build-tsan)/tsan"

if [[ -f qa/fuzz/run.sh ]]; then
    echo "== Fuzzing for ${FUZZ_SECONDS:-60} s a target (at ${SECONDS} s)"
    FUZZ_SECONDS="${FUZZ_SECONDS:-60}" bash qa/fuzz/run.sh "$PWD/build-fuzz" </dev/null
    summaries+=("fuzz: qa/fuzz/run.sh passed with FUZZ_SECONDS=${FUZZ_SECONDS:-60}")
fi

echo "== Summary (after ${SECONDS} s)"
printf '%s\n' "${summaries[@]}"
echo "total: $((total_tests - total_failed)) passed, ${total_failed} failed"
