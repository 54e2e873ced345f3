#pragma once
// libpipewire, loaded at run time and started once per process for the PipeWire client
// (pipewire_output.cpp), with its log turned off at the source: the library and the plugins it
// loads would otherwise print their warnings on standard error, over the screen. The client calls
// libpipewire through `pipeWireFunctions` under the functions' own names (the pw_loop_* and spa_*
// helpers of the headers go through interfaces or are the headers' own, and need nothing here).

#include <pipewire/pipewire.h>

#include <string>

#include "console/audio/shared_library.hpp"

// Every libpipewire function the client calls.
#define ZELVORIA_PIPEWIRE_FUNCTIONS(X)                                                                       \
    X(pw_context_connect) X(pw_context_destroy) X(pw_context_new) X(pw_core_disconnect) X(pw_get_support)    \
    X(pw_init) X(pw_log_set) X(pw_log_set_level) X(pw_properties_new) X(pw_proxy_destroy) X(pw_stream_add_listener)             \
    X(pw_stream_connect) X(pw_stream_dequeue_buffer) X(pw_stream_destroy) X(pw_stream_get_time_n)           \
    X(pw_stream_new) X(pw_stream_queue_buffer) X(pw_stream_set_active) X(pw_thread_loop_destroy)            \
    X(pw_thread_loop_get_loop) X(pw_thread_loop_get_time) X(pw_thread_loop_lock) X(pw_thread_loop_new)      \
    X(pw_thread_loop_signal) X(pw_thread_loop_start) X(pw_thread_loop_stop) X(pw_thread_loop_timed_wait_full) \
    X(pw_thread_loop_unlock)

namespace zelvoria {

struct PipeWireFunctions {
    ZELVORIA_PIPEWIRE_FUNCTIONS(ZELVORIA_FUNCTION_POINTER)
};

// Filled by the first successful StartPipeWireLibrary, before any of libpipewire's threads exists.
extern PipeWireFunctions pipeWireFunctions;

// Loads and starts libpipewire; safe to call from any thread, any number of times (only the first
// call does anything). False, with `whyNot`, when it is not there or lacks a function the client
// calls (then nothing of it is used).
bool StartPipeWireLibrary(std::string& whyNot);

}  // namespace zelvoria

// libpipewire's functions as the loader resolved them, under their own names: for the client's
// anonymous namespace.
#define ZELVORIA_PIPEWIRE_LOADED(name) constexpr auto& name = ::zelvoria::pipeWireFunctions.name;
