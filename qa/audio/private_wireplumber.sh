# Sourced by the private PipeWire scripts: writes WirePlumber's configuration under
# $XDG_CONFIG_HOME for a session manager without D-Bus, Bluetooth (it exits without either) or
# cameras, whose policy links streams to the default sink.
cat >"$XDG_CONFIG_HOME/wireplumber/wireplumber.conf" <<'CONF'
context.properties = {
    log.level = 2
    support.dbus = false
    wireplumber.script-engine = lua-scripting
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-session-manager }
]
wireplumber.components = [
    { name = libwireplumber-module-lua-scripting, type = module }
    { name = main.lua, type = config/lua }
    { name = policy.lua, type = config/lua }
]
CONF
# Read after the stock settings (50-*) and before they are acted on (90-enable-all.lua).
cat >"$XDG_CONFIG_HOME/wireplumber/main.lua.d/60-zelvoria.lua" <<'CONF'
default_access.properties["enable-flatpak-portal"] = false
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
CONF
