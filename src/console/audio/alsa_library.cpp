/*
 * Resolves alsa-lib's functions into a local table, publishes it only when complete, and keeps the
 * single attempt's outcome for later callers.
 */
#include "console/audio/alsa_library.hpp"

#include <mutex>

#ifndef ZELVORIA_ALSA_SONAME
#define ZELVORIA_ALSA_SONAME "libasound.so.2"
#endif

namespace zelvoria {

AlsaFunctions alsaFunctions;

namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool LoadAlsaLibrary(std::string& whyNot) {
    static std::once_flag once;
    // Outlives the attempt: call_once never repeats a load that returned, so later calls report
    // this same reason.
    static std::string failure;
    std::call_once(once, [] {
        void* library = OpenSharedLibrary(ZELVORIA_ALSA_SONAME, failure);
        if (library == nullptr) return;
        AlsaFunctions functions;
#define ZELVORIA_RESOLVE(name) &&ResolveFunction(library, ZELVORIA_ALSA_SONAME, #name, functions.name, failure)
        // Each expansion starts with &&, so the first unresolved name ends the chain.
        if (!(true ZELVORIA_ALSA_FUNCTIONS(ZELVORIA_RESOLVE))) return;
#undef ZELVORIA_RESOLVE
        functions.snd_lib_error_set_handler(&IgnoreAlsaMessage);
        alsaFunctions = functions;
    });
    if (failure.empty()) return true;
    whyNot = failure;
    return false;
}

}  // namespace zelvoria
