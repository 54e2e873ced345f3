/*
 * Installs a do-nothing handler in place of alsa-lib's own error printer, so its messages are
 * dropped.
 */
#include "console/audio/quiet_audio_libraries.hpp"

#include <alsa/asoundlib.h>


namespace zelvoria {

namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAudioLibraries() {
    snd_lib_error_set_handler(&IgnoreAlsaMessage);
}

}  // namespace zelvoria
