#include "console/audio/pipewire_library.hpp"

#include <pipewire/pipewire.h>

#include <cstdarg>
#include <cstdint>
#include <mutex>

namespace zelvoria {

namespace {

void Ignore(void*, spa_log_level, const char*, int, const char*, const char*, ...) {}
void IgnoreV(void*, spa_log_level, const char*, int, const char*, const char*, va_list) {}
void IgnoreT(void*, spa_log_level, const spa_log_topic*, const char*, int, const char*, const char*, ...) {}
void IgnoreTV(void*, spa_log_level, const spa_log_topic*, const char*, int, const char*, const char*, va_list) {}
void IgnoreTopic(void*, spa_log_topic*) {}

const spa_log_methods kSilentMethods{SPA_VERSION_LOG_METHODS, &Ignore, &IgnoreV, &IgnoreT, &IgnoreTV, &IgnoreTopic};

// A log that drops everything, whatever level the client configuration's log.level sets later.
spa_log silentLog{SPA_INTERFACE_INIT(SPA_TYPE_INTERFACE_Log, SPA_VERSION_LOG, &kSilentMethods, nullptr),
                  SPA_LOG_LEVEL_NONE};

}  // namespace

void StartPipeWireLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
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
}

}  // namespace zelvoria
