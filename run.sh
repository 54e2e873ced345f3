#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZELVORIA_BUILD_QA=OFF
cmake --build build -j"$(nproc)" --target zelvoria
exec ./build/zelvoria "$@"
