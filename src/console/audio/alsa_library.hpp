#pragma once
// alsa-lib, loaded at run time by the ALSA client (alsa_device.cpp, alsa_output.cpp), with its
// error handler turned off at the source: the library would otherwise print its diagnostics on
// standard error, over the screen. The client calls alsa-lib through `alsaFunctions` under the
// functions' own names.

#include <alsa/asoundlib.h>

#include <string>

#include "console/audio/shared_library.hpp"

// Every alsa-lib function the client calls (snd_pcm_*_alloca call the *_sizeof ones).
#define ZELVORIA_ALSA_FUNCTIONS(X)                                                                                 \
    X(snd_lib_error_set_handler) X(snd_pcm_avail_update) X(snd_pcm_close) X(snd_pcm_drop)                          \
    X(snd_pcm_hw_params) X(snd_pcm_hw_params_any) X(snd_pcm_hw_params_get_buffer_size)                             \
    X(snd_pcm_hw_params_get_period_size) X(snd_pcm_hw_params_set_access) X(snd_pcm_hw_params_set_buffer_size_near) \
    X(snd_pcm_hw_params_set_channels_near) X(snd_pcm_hw_params_set_format) X(snd_pcm_hw_params_set_period_size_near) \
    X(snd_pcm_hw_params_set_rate_near) X(snd_pcm_hw_params_sizeof) X(snd_pcm_hw_params_test_format) X(snd_pcm_name) \
    X(snd_pcm_open) X(snd_pcm_poll_descriptors) X(snd_pcm_poll_descriptors_count)                                  \
    X(snd_pcm_poll_descriptors_revents) X(snd_pcm_prepare) X(snd_pcm_resume) X(snd_pcm_status)                     \
    X(snd_pcm_status_free) X(snd_pcm_status_get_delay) X(snd_pcm_status_get_htstamp) X(snd_pcm_status_get_state)   \
    X(snd_pcm_status_malloc) X(snd_pcm_sw_params) X(snd_pcm_sw_params_current) X(snd_pcm_sw_params_set_avail_min)  \
    X(snd_pcm_sw_params_set_start_threshold) X(snd_pcm_sw_params_set_tstamp_mode)                                  \
    X(snd_pcm_sw_params_set_tstamp_type) X(snd_pcm_sw_params_sizeof) X(snd_pcm_type) X(snd_pcm_writei)             \
    X(snd_strerror)

namespace zelvoria {

struct AlsaFunctions {
    ZELVORIA_ALSA_FUNCTIONS(ZELVORIA_FUNCTION_POINTER)
};

// Filled by the first successful LoadAlsaLibrary, before the client's writer thread exists.
extern AlsaFunctions alsaFunctions;

// Loads alsa-lib once per process, from any thread; false, with `whyNot`, when it is not there or
// lacks a function the client calls (then nothing of it is used).
bool LoadAlsaLibrary(std::string& whyNot);

}  // namespace zelvoria

// alsa-lib's functions as the loader resolved them, under their own names: for the client's
// anonymous namespaces.
#define ZELVORIA_ALSA_LOADED(name) constexpr auto& name = ::zelvoria::alsaFunctions.name;
