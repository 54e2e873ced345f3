#!/usr/bin/env bash
# Installs from Debian what Zelvoria needs on a fresh Debian 12 machine.
#   install-deps.sh run    what building and running the program needs
#   install-deps.sh test   that and everything the tests, sanitizers, benchmarks and fuzzers need
#   install-deps.sh screenshots   what building and running need, and what scripts/screenshots.sh
#                                  needs to make the README's pictures
#   install-deps.sh web    what building and running need, and what the web page's build needs
#                          (scripts/build-web.sh, scripts/make-deb.sh)
# `test` also puts the web tests' npm packages in qa/web/node_modules (npm ci, from the lockfile).
# Packages already present are left alone; when nothing is missing it returns at once.
set -euo pipefail

mode="${1:-test}"

run_packages=(
    build-essential g++ make cmake pkg-config
    libncurses-dev                       # ncursesw, the terminal screen
    libasound2-dev                       # the ALSA client
    libpipewire-0.3-dev                  # the PipeWire client
    libpulse-dev                         # the PulseAudio client
)
test_packages=(
    libgtest-dev libgmock-dev googletest # unit tests
    libbenchmark-dev                     # benchmarks
    libvterm-dev                         # end-to-end tests in a pseudo-terminal
    libasound2-plugins pulseaudio pulseaudio-utils libfftw3-dev  # sound tests on a null sink
    pipewire wireplumber pipewire-pulse pipewire-bin  # the private PipeWire of the sound tests
    clang libclang-rt-14-dev             # fuzzing with libFuzzer
    groff-base                           # the manual pages' formatting check
    emscripten fonttools fonts-dejavu-core  # the web page and its unit tests in Node
    chromium                             # the web page end to end (driven by npm's puppeteer-core)
)
web_packages=(
    emscripten                           # the web page (scripts/build-web.sh)
    fonttools fonts-dejavu-core          # the page's font: a subset of DejaVu Sans Mono
)
screenshot_packages=(
    xvfb xterm xdotool imagemagick       # xterm on a virtual X server, keys typed, windows captured
    fonts-dejavu-core                    # the font of the pictures
    ncurses-term                         # the xterm-direct description
)

case "$mode" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    screenshots) packages=("${run_packages[@]}" "${screenshot_packages[@]}") ;;
    web) packages=("${run_packages[@]}" "${web_packages[@]}") ;;
    *)
        echo "usage: $0 run|test|screenshots|web" >&2
        exit 2
        ;;
esac

missing=()
for package in "${packages[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)"
    [[ "$status" == installed ]] || missing+=("$package")
done
as_root=()
if [[ "$(id -u)" -ne 0 ]] && command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
fi
apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o Acquire::Retries=3)

# The web tests' driver, at the lockfile's versions; it drives the installed Chromium and downloads
# no browser. Redone only when the lockfile is newer than what was installed.
install_web_test_modules() {
    local dir
    # Debian's Node comes without npm, which is a package of its own there; a Node from elsewhere
    # brings its own npm (and conflicts with Debian's).
    if ! command -v npm >/dev/null 2>&1; then
        "${apt_get[@]}" update
        "${apt_get[@]}" install --no-install-recommends npm
    fi
    dir="$(cd "$(dirname "$0")/../qa/web" && pwd)"
    if [[ ! -f "$dir/node_modules/.package-lock.json" || "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]]; then
        echo "install-deps.sh: npm ci in $dir"
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
}

if ((${#missing[@]} == 0)); then
    [[ "$mode" != test ]] || install_web_test_modules
    exit 0
fi
if [[ "$(id -u)" -ne 0 && ${#as_root[@]} -eq 0 ]]; then
    echo "install-deps.sh: missing packages (${missing[*]}); run as root or install sudo" >&2
    exit 1
fi

echo "install-deps.sh: installing ${missing[*]}"
"${apt_get[@]}" update
"${apt_get[@]}" install --no-install-recommends "${missing[@]}"
[[ "$mode" != test ]] || install_web_test_modules
