#!/usr/bin/env bash
# Makes the web page's pictures in docs/screenshots/web/: the page's own end-to-end tests save each
# screen they reach (the canvas alone, at the PC's 720x400) into <web build>/web-screenshots/ when
# ZELVORIA_WEB_SCREENSHOTS=1 asks for it, and each is reduced here to its few colours. The terminal
# edition's pictures come from scripts/screenshots.sh. Run it again whenever a screen changes.
#   scripts/web-screenshots.sh [web build dir]   (default build-web/, built here with QA=ON)
# Needs what `scripts/install-deps.sh test` and `scripts/install-deps.sh screenshots` install.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${1:-build-web}"
if ! command -v convert >/dev/null 2>&1; then
    echo "web-screenshots.sh: convert is missing; run scripts/install-deps.sh screenshots" >&2
    exit 1
fi
QA=ON ./scripts/build-web.sh "$dir" >/dev/null
rm -rf "$dir/web-screenshots"
ZELVORIA_WEB_SCREENSHOTS=1 ctest --test-dir "$dir" -L web_e2e -j"${JOBS:-2}" --output-on-failure
mkdir -p docs/screenshots/web
for picture in "$dir"/web-screenshots/web-*.png; do
    convert "$picture" -strip -colors 32 "PNG8:docs/screenshots/web/$(basename "$picture")"
    echo "web-screenshots.sh: docs/screenshots/web/$(basename "$picture")"
done
