#include "console/audio/pulse_library.hpp"

#include <mutex>

#ifndef ZELVORIA_PULSE_SONAME
#define ZELVORIA_PULSE_SONAME "libpulse.so.0"
#endif

namespace zelvoria {

PulseFunctions pulseFunctions;

namespace {

// libpulse logs through its common library, whose log target has no public header; it is looked
// up by name (libpulse's dependencies are searched too), so that a library without those symbols
// still works (and only logs).
void SilencePulseLog(void* library) {
    using ParseTarget = void* (*)(const char*);
    using SetTarget = int (*)(void*);
    using FreeTarget = void (*)(void*);
    const auto parse = reinterpret_cast<ParseTarget>(dlsym(library, "pa_log_parse_target"));
    const auto set = reinterpret_cast<SetTarget>(dlsym(library, "pa_log_set_target"));
    const auto release = reinterpret_cast<FreeTarget>(dlsym(library, "pa_log_target_free"));
    if (parse == nullptr || set == nullptr || release == nullptr) return;
    if (void* target = parse("null")) {
        set(target);
        release(target);
    }
}

}  // namespace

bool LoadPulseLibrary(std::string& whyNot) {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        void* library = OpenSharedLibrary(ZELVORIA_PULSE_SONAME, failure);
        if (library == nullptr) return;
        PulseFunctions functions;
#define ZELVORIA_RESOLVE(name) &&ResolveFunction(library, ZELVORIA_PULSE_SONAME, #name, functions.name, failure)
        if (!(true ZELVORIA_PULSE_FUNCTIONS(ZELVORIA_RESOLVE))) return;
#undef ZELVORIA_RESOLVE
        SilencePulseLog(library);
        pulseFunctions = functions;
    });
    if (failure.empty()) return true;
    whyNot = failure;
    return false;
}

}  // namespace zelvoria
