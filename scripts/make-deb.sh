#!/usr/bin/env bash
# Builds the Debian package: a Release build in build-deb/ (no test suite) with the web page
# (share/zelvoria/zelvoria.html), then CPack. Prints the path of the .deb on the last line. Install it with: sudo apt-get install ./zelvoria_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh web
# CPack reads the programs' dependencies with dpkg-shlibdeps (dpkg-dev) and finds them with file.
for tool in dpkg-shlibdeps file; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "make-deb.sh: $tool is missing; install the packages dpkg-dev and file" >&2
        exit 1
    fi
done

cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DZELVORIA_BUILD_QA=OFF -DZELVORIA_BUILD_BENCH=OFF \
    -DZELVORIA_WEB_PAGE=ON
cmake --build build-deb -j"$(nproc)"
(cd build-deb && cpack -G DEB)

version="$(./build-deb/zelvoria --version | sed 's/^zelvoria //')"
deb="$(ls -1 "build-deb/zelvoria_${version}"_*.deb)"
echo "$(realpath "$deb")"
