#!/usr/bin/env bash
# Makes the pictures in docs/screenshots/ from a real terminal: the built program runs in an 80x25
# xterm (DejaVu Sans Mono) on a virtual X server, is driven by key presses and its window is
# captured at each screen worth showing, once for each look:
#   direct     docs/screenshots/          TERM=xterm-direct: the PC colours exactly
#   xterm      docs/screenshots/xterm/    TERM=xterm, as Debian's xterm sets it, which says in
#                                         XTERM_VERSION that it has 256 colours
#   8-colours  docs/screenshots/8-colours/  TERM=xterm without XTERM_VERSION: what a terminal of
#                                         8 colours that says nothing more shows
# Run it again whenever a screen changes.
#   scripts/screenshots.sh [path to zelvoria [look...]]   (default: build/zelvoria, every look)
# Needs the Debian packages that `scripts/install-deps.sh screenshots` installs. The program runs
# with whatever sound device there is; without one it stays silent with the same timing.
# Key presses are paced by the clock: this makes pictures, it tests nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

program="$(realpath "${1:-build/zelvoria}")"
shift || true
looks=("$@")
((${#looks[@]} > 0)) || looks=(direct xterm 8-colours)
display=":${SCREENSHOT_DISPLAY:-73}"
for tool in Xvfb xterm xdotool import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "screenshots.sh: $tool is missing; run scripts/install-deps.sh screenshots" >&2
        exit 1
    fi
done
if [[ ! -x "$program" ]]; then
    echo "screenshots.sh: no program at $program; build it first (./run.sh or cmake --build)" >&2
    exit 1
fi
for look in "${looks[@]}"; do
    case "$look" in
        direct | xterm | 8-colours) ;;
        *)
            echo "screenshots.sh: no look '$look'; the looks are direct, xterm and 8-colours" >&2
            exit 2
            ;;
    esac
done

scratch="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done

# press <key...>: xdotool key names (space, 1, 2, ...) typed on the X server's keyboard into the
# focused xterm (xterm ignores keys sent to a window as events).
press() { xdotool key --delay 120 "$@"; }

# The program sees only its look's terminal variables and what finding the sound system needs:
# the desktop this runs from may say in its own variables that it has other colours.
program_environment=(HOME="$HOME" PATH="$PATH" LANG=C.UTF-8 LC_ALL=C.UTF-8)
for name in XDG_RUNTIME_DIR PULSE_SERVER PIPEWIRE_REMOTE DBUS_SESSION_BUS_ADDRESS; do
    if [[ -n "${!name:-}" ]]; then program_environment+=("$name=${!name}"); fi
done

# take_pictures <look>: one pass through the screens in a new xterm.
take_pictures() {
    local look="$1" terminal_type=xterm keep_xterm_version=yes out=docs/screenshots/$1
    case "$look" in
        direct) terminal_type=xterm-direct out=docs/screenshots ;;
        8-colours) keep_xterm_version= ;;
    esac
    mkdir -p "$out"
    rm -f "$scratch/window"

    # xterm tells its child its window id; the program starts once the id has been written down.
    xterm -geometry 80x25+0+0 -fa "DejaVu Sans Mono" -fs 14 -bg black -fg grey -b 0 \
        -tn "$terminal_type" -xrm "XTerm*cursorBlink: false" \
        -e sh -c 'echo "$WINDOWID" > "$1"; stderr="$2" keep="$3" program="$4"; shift 4
                  exec env -i "$@" TERM="$TERM" ${keep:+"XTERM_VERSION=$XTERM_VERSION"} "$program" 2>>"$stderr"' \
        sh "$scratch/window" "$scratch/stderr" "$keep_xterm_version" "$program" "${program_environment[@]}" &
    local xterm_pid=$!
    pids+=("$xterm_pid")
    for _ in $(seq 100); do
        [[ -s "$scratch/window" ]] && break
        sleep 0.1
    done
    local window
    window="$(cat "$scratch/window")"
    xdotool windowfocus --sync "$window"

    # shot <name>: the terminal window as <name>.png in the look's folder, reduced to its few colours.
    shot() {
        import -silent -window "$window" "$scratch/$1.png"
        convert "$scratch/$1.png" -strip -colors 32 "PNG8:$out/$1.png"
        echo "screenshots.sh: $out/$1.png"
    }

    sleep 2
    press space         # the opening notice
    sleep 1
    shot menu

    # Reflex test: the first trial of a run is always a visual one, after a two-second pause.
    press 1
    sleep 1
    press space         # instructions
    sleep 1
    press space         # start screen; "¿ PREPARADO ?" for two seconds
    sleep 5
    shot reflex-trial
    # Answer the 20 trials. A stimulus comes at most about 2.6 s after the last answer (0.5 s of
    # time display, then a pause of one or two seconds), so a key every 2.9 s answers each one.
    press space
    for _ in $(seq 19); do
        sleep 2.9
        press space
    done
    sleep 3
    press space         # the summary, back to the menu
    sleep 1

    # Hearing test: the bar is about a third of the way along after 12 s; a key at about 17 s stops
    # the sweep in the 14000 to 16000 Hz band.
    press 2
    sleep 1
    press space         # instructions
    sleep 1
    press space         # start prompt: the sweep begins
    sleep 12
    shot hearing-sweep
    sleep 5
    press space         # the limit
    sleep 2
    press space         # the result, back to the menu
    sleep 1

    # Results table: the bar of the hearing limit grows one glyph a tick.
    press 4
    sleep 5
    shot results-table
    press space
    sleep 1

    # Vision test: the chart after its instructions.
    press 3
    sleep 1
    press space
    sleep 1
    shot eye-chart
    press space
    sleep 1
    press 0
    sleep 1

    # The program has ended, and xterm with it.
    for _ in $(seq 50); do
        kill -0 "$xterm_pid" 2>/dev/null || break
        sleep 0.1
    done
}

for look in "${looks[@]}"; do take_pictures "$look"; done

if [[ -s "$scratch/stderr" ]]; then
    echo "screenshots.sh: the program said on standard error:"
    sed 's/^/  /' "$scratch/stderr"
fi
