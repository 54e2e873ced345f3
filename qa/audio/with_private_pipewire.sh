#!/bin/bash
# Runs a command against a private PipeWire (with WirePlumber to link streams, and pipewire-pulse
# for PulseAudio clients) whose only sink is a null sink, float, mono, so what is played can be
# recorded from its monitor exactly. Everything runs without D-Bus in a fresh directory;
# the daemons are this script's own children and are stopped by their PIDs however the command
# ends. The daemon's configuration is written here from the stock one.
# The graph's cycle is at least ZELVORIA_TEST_PIPEWIRE_QUANTUM frames, 1024 (21 ms) unless set:
# the minimum the stock configuration gives a virtual machine, whose threads a busy host can hold
# off for several milliseconds. At a desktop's 256 frames (5.3 ms) such a machine misses cycles:
# pw-profiler on this test's graph showed 13 late wake-ups of the sink and 4 cycles in which a
# stream did not finish in 10 s, and each missed cycle moves a tone by up to a cycle. Set it to
# 256 to run the graph as on a desktop. The graph and its sink run at ZELVORIA_TEST_PIPEWIRE_RATE,
# 48000 unless set (96000: a device that plays the sweep's top steps).
# Usage: with_private_pipewire.sh COMMAND [ARGS...]   (the sink is named zelvoria_sink; the one
# beside it, with ZELVORIA_TEST_BUSY, zelvoria_sink_beside)
set -u

dir=$(mktemp -d /tmp/zelvoria-pipewire.XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill -CONT "$pid" 2>/dev/null   # a test may have stopped the daemon
        kill "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

unset DBUS_SESSION_BUS_ADDRESS PIPEWIRE_REMOTE PULSE_RUNTIME_PATH
export XDG_RUNTIME_DIR=$dir/runtime PIPEWIRE_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/config \
       XDG_STATE_HOME=$dir/state
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_STATE_HOME" "$XDG_CONFIG_HOME/pipewire" \
         "$XDG_CONFIG_HOME/wireplumber/main.lua.d"
chmod 700 "$XDG_RUNTIME_DIR"

quantum=${ZELVORIA_TEST_PIPEWIRE_QUANTUM:-1024}
rate=${ZELVORIA_TEST_PIPEWIRE_RATE:-48000}
# A null sink, float, mono, at the graph's rate: NAME DESCRIPTION PRIORITY [PROPERTY...]
null_sink() {
    cat <<SINK
    { factory = adapter
        args = {
            factory.name     = support.null-audio-sink
            node.name        = $1
            node.description = "$2"
            media.class      = Audio/Sink
            audio.format     = F32
            audio.rate       = $rate
            audio.channels   = 1
            audio.position   = [ MONO ]
            object.linger    = true
            priority.driver  = $3
            priority.session = $3
            monitor.channel-volumes = true
            ${*:4}
        } }
SINK
}
# With ZELVORIA_TEST_BUSY a second null sink beside the first, in one group with it so one driver
# runs both: two players recorded at once see the same cycles of the same graph.
group=
beside=
if [ -n "${ZELVORIA_TEST_BUSY:-}" ]; then
    group="node.group = zelvoria.sinks"
    beside=$(null_sink zelvoria_sink_beside "Zelvoria test sink beside" 900 "$group")
fi
. "$(dirname "$0")/pipewire_daemon_modules.sh"
cat >"$XDG_CONFIG_HOME/pipewire/pipewire.conf" <<CONF
context.properties = {
    link.max-buffers        = 16
    core.daemon             = true
    core.name               = pipewire-0
    default.clock.rate      = $rate
    default.clock.min-quantum = $quantum
    log.level               = 2
}
$(daemon_modules)
context.objects = [
    { factory = spa-node-factory
        args = { factory.name = support.node.driver node.name = Dummy-Driver
                 node.group = pipewire.dummy priority.driver = 20000 } }
    { factory = spa-node-factory
        args = { factory.name = support.node.driver node.name = Freewheel-Driver
                 priority.driver = 19000 node.group = pipewire.freewheel node.freewheel = true } }
$(null_sink zelvoria_sink "Zelvoria test sink" 1000 "$group")
$beside
]
CONF

# WirePlumber: no D-Bus, no Bluetooth, no cameras; the policy links streams to the default (only)
# sink.
. "$(dirname "$0")/private_wireplumber.sh"

start() {
    local log=$1
    shift
    "$@" </dev/null >"$dir/$log.log" 2>&1 &
    pids+=($!)
}
start pipewire pipewire
daemon=${pids[0]}
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break
    kill -0 "$daemon" 2>/dev/null || break
    sleep 0.05
done
start wireplumber wireplumber
start pipewire-pulse pipewire-pulse
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native

# Ready once the session manager has made the null sink the default one.
ready=
for _ in $(seq 100); do
    if ! kill -0 "$daemon" 2>/dev/null; then break; fi
    if pw-metadata -n default 2>/dev/null | grep -q zelvoria_sink && [ -S "$XDG_RUNTIME_DIR/pulse/native" ]; then
        ready=yes
        break
    fi
    sleep 0.1
done
if [ -z "$ready" ]; then
    echo "the private PipeWire did not start:" >&2
    for f in "$dir"/*.log; do echo "== $f" >&2; cat "$f" >&2; done
    exit 1
fi

export ZELVORIA_TEST_SINK=zelvoria_sink ZELVORIA_TEST_PIPEWIRE_PID=$daemon
if [ -n "$beside" ]; then export ZELVORIA_TEST_SINK_BESIDE=zelvoria_sink_beside; fi
"$@"
