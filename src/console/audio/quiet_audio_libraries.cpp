#include "console/audio/quiet_audio_libraries.hpp"

#include <alsa/asoundlib.h>

#if ZELVORIA_HAVE_JACK
#include <jack/jack.h>
#endif

namespace zelvoria {

namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

#if ZELVORIA_HAVE_JACK
void IgnoreJackMessage(const char*) {}
#endif

}  // namespace

void SilenceAudioLibraries() {
    snd_lib_error_set_handler(&IgnoreAlsaMessage);
#if ZELVORIA_HAVE_JACK
    jack_set_error_function(&IgnoreJackMessage);
    jack_set_info_function(&IgnoreJackMessage);
#endif
}

}  // namespace zelvoria
