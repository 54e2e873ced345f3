/*
 * Asks the PipeWire daemon, over a connection the caller already has, which sample rate its graph
 * is set to. A registry listener finds the metadata object named "settings" and binds it, and the
 * property listener added there stores two rates in a Reader on the caller's stack. The callbacks
 * run on the loop's thread while ReadGraphRate sleeps in Roundtrip, so the caller must hold the
 * thread loop's lock. Both round trips share one absolute deadline.
 */
#include "console/audio/pipewire_graph_rate.hpp"

#include <pipewire/extensions/metadata.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/audio/pipewire_library.hpp"

namespace zelvoria {

namespace {

ZELVORIA_PIPEWIRE_FUNCTIONS(ZELVORIA_PIPEWIRE_LOADED)

constexpr const char* kSettings = "settings";

struct Reader {
    pw_thread_loop* thread = nullptr;
    pw_registry* registry = nullptr;
    pw_metadata* metadata = nullptr;
    spa_hook coreListener{};
    spa_hook registryListener{};
    spa_hook metadataListener{};
    // The two start out different, so nothing counts as answered before OnDone has stored a
    // number.
    int pendingSeq = -1;
    int doneSeq = -2;
    int clockRate = 0;
    int forceRate = 0;
};

int OnProperty(void* data, std::uint32_t subject, const char* key, const char*, const char* value) {
    auto& r = *static_cast<Reader*>(data);
    if (subject != PW_ID_CORE || key == nullptr) return 0;
    // A removed property arrives with a null value and puts its rate back to 0, as does text that
    // is not a number.
    const int rate = value == nullptr ? 0 : std::atoi(value);
    if (std::strcmp(key, "clock.rate") == 0) r.clockRate = rate;
    if (std::strcmp(key, "clock.force-rate") == 0) r.forceRate = rate;
    return 0;
}

const pw_metadata_events kMetadataEvents = [] {
    pw_metadata_events events{};
    events.version = PW_VERSION_METADATA_EVENTS;
    events.property = &OnProperty;
    return events;
}();

void OnGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t, const spa_dict* props) {
    auto& r = *static_cast<Reader*>(data);
    // The first match is kept; a second bind would overwrite the pointer and leak the earlier
    // proxy.
    if (r.metadata != nullptr || type == nullptr || std::strcmp(type, PW_TYPE_INTERFACE_Metadata) != 0) return;
    const char* name = props == nullptr ? nullptr : spa_dict_lookup(props, PW_KEY_METADATA_NAME);
    if (name == nullptr || std::strcmp(name, kSettings) != 0) return;
    r.metadata = static_cast<pw_metadata*>(
        pw_registry_bind(r.registry, id, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, 0));
    // Added within the same callback, before the loop can dispatch the new proxy's first events.
    if (r.metadata != nullptr) pw_metadata_add_listener(r.metadata, &r.metadataListener, &kMetadataEvents, &r);
}

const pw_registry_events kRegistryEvents = [] {
    pw_registry_events events{};
    events.version = PW_VERSION_REGISTRY_EVENTS;
    events.global = &OnGlobal;
    return events;
}();

void OnDone(void* data, std::uint32_t id, int seq) {
    auto& r = *static_cast<Reader*>(data);
    if (id != PW_ID_CORE) return;
    r.doneSeq = seq;
    pw_thread_loop_signal(r.thread, false);
}

const pw_core_events kCoreEvents = [] {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.done = &OnDone;
    return events;
}();

// Waits for the daemon to have answered everything asked before; false when `until` passed.
bool Roundtrip(Reader& r, pw_core* core, timespec until) {
    r.pendingSeq = pw_core_sync(core, PW_ID_CORE, 0);
    // Checked again after each wake-up, since a signal may belong to something else on this loop.
    while (r.doneSeq != r.pendingSeq) {
        if (pw_thread_loop_timed_wait_full(r.thread, &until) == -ETIMEDOUT) return false;
    }
    return true;
}

}  // namespace

int ReadGraphRate(pw_thread_loop* thread, pw_core* core, const timespec& until) {
    Reader r;
    r.thread = thread;
    pw_core_add_listener(core, &r.coreListener, &kCoreEvents, &r);
    r.registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
    if (r.registry != nullptr) {
        pw_registry_add_listener(r.registry, &r.registryListener, &kRegistryEvents, &r);
        // The globals come before the first answer; the metadata's properties, once bound, before
        // the second.
        if (Roundtrip(r, core, until) && r.metadata != nullptr) Roundtrip(r, core, until);
    }
    // Runs after a timeout too: the hooks live in `r` and must be unlinked before it goes out of
    // scope.
    if (r.metadata != nullptr) {
        spa_hook_remove(&r.metadataListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(r.metadata));
    }
    if (r.registry != nullptr) {
        spa_hook_remove(&r.registryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(r.registry));
    }
    // The core belongs to the caller, so it just loses its listener.
    spa_hook_remove(&r.coreListener);
    // A forced rate wins: 44100 forced over a clock of 48000 gives 44100, 0 forced gives 48000.
    // The result is 0 when neither was received.
    return r.forceRate > 0 ? r.forceRate : r.clockRate;
}

}  // namespace zelvoria
