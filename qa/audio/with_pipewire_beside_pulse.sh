#!/bin/bash
# Runs a command with a private PipeWire daemon that can link no stream, beside the PulseAudio
# daemon that with_private_pulse.sh started (PULSE_SERVER points at it): as on a desktop where
# PipeWire runs for screen sharing while PulseAudio owns the speakers.
#   alone:   the daemon without a session manager (nothing links a stream), with a null sink
#   no-sink: the daemon and WirePlumber, and no sink at all
# No pipewire-pulse: PulseAudio clients reach the PulseAudio daemon. Everything runs without D-Bus
# in a fresh directory; the daemons are this script's children, stopped by their PIDs.
# Usage: with_private_pulse.sh with_pipewire_beside_pulse.sh alone|no-sink COMMAND [ARGS...]
set -u
mode=$1
shift
[ -n "${PULSE_SERVER:-}" ] || { echo "run under with_private_pulse.sh" >&2; exit 1; }

dir=$(mktemp -d /tmp/zelvoria-bare-pipewire.XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

unset DBUS_SESSION_BUS_ADDRESS PIPEWIRE_REMOTE
export XDG_RUNTIME_DIR=$dir/runtime PIPEWIRE_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/config \
       XDG_STATE_HOME=$dir/state
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME/pipewire" \
         "$XDG_CONFIG_HOME/wireplumber/main.lua.d"
chmod 700 "$XDG_RUNTIME_DIR"

sink=
if [ "$mode" = alone ]; then
    sink='{ factory = adapter
        args = { factory.name = support.null-audio-sink node.name = bare_sink media.class = Audio/Sink
                 audio.format = F32 audio.rate = 48000 audio.channels = 1 audio.position = [ MONO ]
                 object.linger = true priority.driver = 1000 priority.session = 1000 } }'
fi
. "$(dirname "$0")/pipewire_daemon_modules.sh"
cat >"$XDG_CONFIG_HOME/pipewire/pipewire.conf" <<CONF
context.properties = {
    core.daemon = true
    core.name = pipewire-0
    default.clock.rate = 48000
    log.level = 2
}
$(daemon_modules)
context.objects = [
    { factory = spa-node-factory
        args = { factory.name = support.node.driver node.name = Dummy-Driver
                 node.group = pipewire.dummy priority.driver = 20000 } }
    $sink
]
CONF
. "$(dirname "$0")/private_wireplumber.sh"

pipewire </dev/null >"$dir/pipewire.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break
    kill -0 "${pids[0]}" 2>/dev/null || break
    sleep 0.05
done
if ! pw-cli info 0 >/dev/null 2>&1; then
    echo "the bare PipeWire daemon did not start:" >&2
    cat "$dir/pipewire.log" >&2
    exit 1
fi
if [ "$mode" = no-sink ]; then
    wireplumber </dev/null >"$dir/wireplumber.log" 2>&1 &
    pids+=($!)
    # Ready once the session manager has joined the graph as a client.
    for _ in $(seq 100); do
        pw-cli ls Client 2>/dev/null | grep -qi wireplumber && break
        sleep 0.1
    done
fi

export ZELVORIA_TEST_BARE_PIPEWIRE=$mode
"$@"
