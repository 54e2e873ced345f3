#include "console/audio/pipewire_library.hpp"

#include <cstdarg>
#include <cstdint>
#include <mutex>

#ifndef ZELVORIA_PIPEWIRE_SONAME
#define ZELVORIA_PIPEWIRE_SONAME "libpipewire-0.3.so.0"
#endif

namespace zelvoria {

PipeWireFunctions pipeWireFunctions;

namespace {

ZELVORIA_PIPEWIRE_FUNCTIONS(ZELVORIA_PIPEWIRE_LOADED)

void Ignore(void*, spa_log_level, const char*, int, const char*, const char*, ...) {}
void IgnoreV(void*, spa_log_level, const char*, int, const char*, const char*, va_list) {}
void IgnoreT(void*, spa_log_level, const spa_log_topic*, const char*, int, const char*, const char*, ...) {}
void IgnoreTV(void*, spa_log_level, const spa_log_topic*, const char*, int, const char*, const char*, va_list) {}
void IgnoreTopic(void*, spa_log_topic*) {}

const spa_log_methods kSilentMethods{SPA_VERSION_LOG_METHODS, &Ignore, &IgnoreV, &IgnoreT, &IgnoreTV, &IgnoreTopic};

// A log that drops everything, whatever level the client configuration's log.level sets later.
spa_log silentLog{SPA_INTERFACE_INIT(SPA_TYPE_INTERFACE_Log, SPA_VERSION_LOG, &kSilentMethods, nullptr),
                  SPA_LOG_LEVEL_NONE};

bool Load(std::string& whyNot) {
    void* library = OpenSharedLibrary(ZELVORIA_PIPEWIRE_SONAME, whyNot);
    if (library == nullptr) return false;
    PipeWireFunctions functions;
#define ZELVORIA_RESOLVE(name) &&ResolveFunction(library, ZELVORIA_PIPEWIRE_SONAME, #name, functions.name, whyNot)
    if (!(true ZELVORIA_PIPEWIRE_FUNCTIONS(ZELVORIA_RESOLVE))) return false;
#undef ZELVORIA_RESOLVE
    pipeWireFunctions = functions;
    return true;
}

}  // namespace

bool StartPipeWireLibrary(std::string& whyNot) {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        if (!Load(failure)) return;
        pw_init(nullptr, nullptr);
        // The plugins log through the library's own log object, which pw_init set to the level
        // of PIPEWIRE_DEBUG (warnings and errors by default): it is turned down to nothing, and
        // the library's messages go to a log that drops them.
        spa_support support[16];
        const std::uint32_t supports = pw_get_support(support, 16);
        if (auto* pluginLog = static_cast<spa_log*>(spa_support_find(support, supports, SPA_TYPE_INTERFACE_Log))) {
            pluginLog->level = SPA_LOG_LEVEL_NONE;
        }
        pw_log_set(&silentLog);
        pw_log_set_level(SPA_LOG_LEVEL_NONE);
    });
    if (failure.empty()) return true;
    whyNot = failure;
    return false;
}

}  // namespace zelvoria
