#!/usr/bin/env bash
# Builds the web edition: one self-contained page, zelvoria.html, that runs when opened from the
# disk or any static host. Needs Debian's emscripten (install-deps.sh web). Prints the page's
# path on the last line.
#   scripts/build-web.sh [build dir]      (default build-web/; QA=ON also builds the tests)
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${1:-build-web}"
# Debian's emscripten finds its JavaScript parser through Debian's Node modules, which a Node
# installed some other way does not look in.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# Node runs the build's own tools and the unit tests, as it is, without emcmake's thread flag.
emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZELVORIA_BUILD_QA="${QA:-OFF}" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
cmake --build "$dir" -j"${JOBS:-$(nproc)}"
realpath "$dir/zelvoria.html"
