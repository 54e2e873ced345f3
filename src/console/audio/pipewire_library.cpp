#include "console/audio/pipewire_library.hpp"

#include <pipewire/pipewire.h>

#include <cstdarg>
#include <mutex>

namespace zelvoria {

namespace {

void Ignore(void*, spa_log_level, const char*, int, const char*, const char*, ...) {}
void IgnoreV(void*, spa_log_level, const char*, int, const char*, const char*, va_list) {}
void IgnoreT(void*, spa_log_level, const spa_log_topic*, const char*, int, const char*, const char*, ...) {}
void IgnoreTV(void*, spa_log_level, const spa_log_topic*, const char*, int, const char*, const char*, va_list) {}
void IgnoreTopic(void*, spa_log_topic*) {}

const spa_log_methods kSilentMethods{SPA_VERSION_LOG_METHODS, &Ignore, &IgnoreV, &IgnoreT, &IgnoreTV, &IgnoreTopic};

// A log that drops everything. Levels alone are not enough: PIPEWIRE_DEBUG and the client
// configuration's log.level may raise them again after start.
spa_log silentLog{SPA_INTERFACE_INIT(SPA_TYPE_INTERFACE_Log, SPA_VERSION_LOG, &kSilentMethods, nullptr),
                  SPA_LOG_LEVEL_NONE};

}  // namespace

void StartPipeWireLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        pw_init(nullptr, nullptr);
        pw_log_set(&silentLog);
        pw_log_set_level(SPA_LOG_LEVEL_NONE);
    });
}

}  // namespace zelvoria
