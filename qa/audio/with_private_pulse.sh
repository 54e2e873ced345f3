#!/bin/bash
# Runs a command against a private PulseAudio daemon whose default sink is a null sink at 48 kHz
# (float samples, no rewinds, so what is played can be recorded from its monitor exactly). The
# daemon is this script's own child and is stopped by its PID however the command ends. Without
# shared memory: with memfd blocks, a player disconnecting while a monitor recorder receives them
# can trip the daemon's memblock_replace_import assertion.
# With --rewinds the sink takes rewinds, as PulseAudio's default null sink and a desktop's
# timer-scheduled sound card do: idle, it renders up to 2 s ahead, which a new stream must cut into.
# Usage: with_private_pulse.sh [--rewinds] COMMAND [ARGS...]   (the sink is named zelvoria_sink)
set -u

rewinds=norewinds=1
if [ "${1:-}" = --rewinds ]; then
    rewinds=
    export ZELVORIA_TEST_SINK_REWINDS=1
    shift
fi

dir=$(mktemp -d /tmp/zelvoria-pulse.XXXXXX)
daemon=
cleanup() {
    if [ -n "$daemon" ]; then
        kill -CONT "$daemon" 2>/dev/null   # a test may have stopped the daemon
        kill "$daemon" 2>/dev/null
        wait "$daemon" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cat >"$dir/setup.pa" <<SETUP
load-module module-null-sink sink_name=zelvoria_sink rate=48000 format=float32le channels=1 $rewinds
load-module module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket=$dir/native
set-default-sink zelvoria_sink
SETUP

export PULSE_RUNTIME_PATH=$dir/runtime PULSE_STATE_PATH=$dir/state XDG_CONFIG_HOME=$dir/config \
       PULSE_COOKIE=$dir/cookie
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH" "$XDG_CONFIG_HOME"
pulseaudio -n -F "$dir/setup.pa" --exit-idle-time=-1 --daemonize=no --disable-shm=yes --log-target=file:"$dir/daemon.log" \
    </dev/null >/dev/null 2>&1 &
daemon=$!

export PULSE_SERVER=unix:$dir/native
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    if ! kill -0 "$daemon" 2>/dev/null; then
        echo "the private PulseAudio daemon did not start:" >&2
        cat "$dir/daemon.log" >&2
        exit 1
    fi
    sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "the private PulseAudio daemon does not answer" >&2; exit 1; }

export ZELVORIA_TEST_SINK=zelvoria_sink ZELVORIA_TEST_PULSE_PID=$daemon
"$@"
