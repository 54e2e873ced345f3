#pragma once
// libpulse, loaded at run time by the PulseAudio client (pulse_output.cpp), with its log turned
// off at the source: the library would otherwise print its warnings on standard error, over the
// screen. The client calls libpulse through `pulseFunctions` under the functions' own names.

#include <pulse/pulseaudio.h>

#include <string>

#include "console/audio/shared_library.hpp"

// Every libpulse function the client calls.
#define ZELVORIA_PULSE_FUNCTIONS(X)                                                                               \
    X(pa_context_connect) X(pa_context_disconnect) X(pa_context_errno) X(pa_context_get_server_info)              \
    X(pa_context_get_sink_info_by_name)                                                                          \
    X(pa_context_get_state) X(pa_context_new) X(pa_context_rttime_new) X(pa_context_set_state_callback)          \
    X(pa_context_unref) X(pa_operation_unref) X(pa_rtclock_now) X(pa_stream_begin_write)                         \
    X(pa_stream_connect_playback) X(pa_stream_cork) X(pa_stream_disconnect) X(pa_stream_get_device_name)         \
    X(pa_stream_get_state) X(pa_stream_get_timing_info) X(pa_stream_new) X(pa_stream_set_latency_update_callback) \
    X(pa_stream_set_started_callback) X(pa_stream_set_state_callback) X(pa_stream_set_underflow_callback)        \
    X(pa_stream_set_write_callback) X(pa_stream_unref) X(pa_stream_update_timing_info)                           \
    X(pa_stream_writable_size) X(pa_stream_write) X(pa_strerror) X(pa_threaded_mainloop_free)                    \
    X(pa_threaded_mainloop_get_api) X(pa_threaded_mainloop_lock) X(pa_threaded_mainloop_new)                     \
    X(pa_threaded_mainloop_signal) X(pa_threaded_mainloop_start) X(pa_threaded_mainloop_stop)                    \
    X(pa_threaded_mainloop_unlock) X(pa_threaded_mainloop_wait) X(pa_usec_to_bytes)

namespace zelvoria {

struct PulseFunctions {
    ZELVORIA_PULSE_FUNCTIONS(ZELVORIA_FUNCTION_POINTER)
};

// Filled by the first successful LoadPulseLibrary, before any of libpulse's threads exists.
extern PulseFunctions pulseFunctions;

// Loads libpulse once per process, from any thread; false, with `whyNot`, when it is not there or
// lacks a function the client calls (then nothing of it is used).
bool LoadPulseLibrary(std::string& whyNot);

}  // namespace zelvoria

// libpulse's functions as the loader resolved them, under their own names: for the client's
// anonymous namespace.
#define ZELVORIA_PULSE_LOADED(name) constexpr auto& name = ::zelvoria::pulseFunctions.name;
