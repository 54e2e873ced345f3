#include "console/audio/pipewire_output.hpp"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>

#include "console/audio/monotonic_sleep.hpp"
#include "console/audio/pipewire_graph_rate.hpp"
#include "console/audio/pipewire_library.hpp"
#include "console/audio/pipewire_timing.hpp"
#include "console/audio/player_figures.hpp"
#include "console/audio/sound_bounds.hpp"
#include "console/sound/tone_player.hpp"

namespace zelvoria {

namespace {

// The stream runs at the graph's own rate where that lies within these (the most the renderer is
// costed for: bench/audio_bench.cpp), otherwise at the preferred one, resampled by the graph.
constexpr int kPreferredRate = 48000;
constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 96000;
constexpr int kChannels = 1;
// The graph's timing is exact from the first cycle on: nothing to let settle, and only the device
// clock's slow drift to follow.
constexpr std::int64_t kPrimingNs = 0;
constexpr std::int64_t kNudgeThresholdNs = 200'000;
constexpr std::int64_t kStallThresholdNs = 10'000'000;
// The stream pauses after kQuietBeforePause of silence. Resuming costs a cycle or two, which moves
// that stretch later by a tick when it must (its wake) and keeps the onset exact.
constexpr long kPauseCheckNs = 250'000'000;
// An active stream that renders nothing for this long has a daemon that stopped answering (a
// cycle is 5.3 ms).
constexpr std::int64_t kStallNs = 200'000'000;
constexpr std::int64_t kFinishPollNs = 2'000'000;
// Opens every reason why this client could not be used.
constexpr const char* kClientName = "PipeWire: ";

ZELVORIA_PIPEWIRE_FUNCTIONS(ZELVORIA_PIPEWIRE_LOADED)


}  // namespace

struct PipeWireOutput::Engine {
    Engine(const RunClock& clock, std::shared_ptr<const WakeSignal> decided)
        : runClock(clock), decidedSignal(std::move(decided)) {}

    // Made once the stream's format is settled (at `asked`, unless the graph said otherwise),
    // before the stream is handed to the program.
    void MakePlayer(int asked) {
        const int settled = rate.load(std::memory_order_acquire);
        player.emplace(settled > 0 ? settled : asked, runClock, kPrimingNs, kNudgeThresholdNs, kStallThresholdNs,
                       decidedSignal);
        playerForStream.store(&*player, std::memory_order_release);
    }

    // A copy: an engine left behind with a hung daemon may run on after the output is gone, so it
    // refers to nothing outside itself.
    const RunClock runClock;
    const std::shared_ptr<const WakeSignal> decidedSignal;
    std::optional<TonePlayer> player;
    // The player as the stream's thread sees it: silence until it is made.
    std::atomic<TonePlayer*> playerForStream{nullptr};
    std::atomic<int> rate{0};  // the stream's, once negotiated
    pw_thread_loop* thread = nullptr;
    pw_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_hook coreListener{};
    spa_hook streamListener{};
    spa_source* pauseCheck = nullptr;  // armed only while the stream is active
    spa_source* wake = nullptr;

    // Stream's thread only.
    std::int64_t streamFrames = 0;
    std::int64_t lastTimeNow = 0;
    std::int64_t playingFrames = 0;  // what the last callback filled: the graph plays it now
    std::int64_t lastFilledFrames = 0;    // the same, kept over a pause of the graph
    std::int64_t lastBufferedFrames = 0;  // what waited in the resampler at the last callback
    std::int64_t graphRate = 0;           // the graph's rate and driver at the last callback
    std::uint32_t driver = 0;
    // Set on the loop thread when the stream's buffers are taken back (the graph suspends the
    // stream to change its rate or its sink): the buffer queued last was never played.
    std::atomic<bool> buffersTakenBack{false};
    // The graph's position, as the stream's node is given it (its current cycle's length).
    std::atomic<const spa_io_position*> position{nullptr};

    // Loop thread, or the opening thread under the loop's lock.
    bool closing = false;
    std::string error;

    std::atomic<pw_stream_state> state{PW_STREAM_STATE_CONNECTING};
    std::atomic<bool> active{true};
    std::atomic<bool> lost{false};
    std::atomic<std::int64_t> activeSinceNs{0};
    std::atomic<std::int64_t> streamingAtNs{0};
    std::atomic<std::int64_t> callbacks{0};
    std::atomic<std::int64_t> underflows{0};
    std::atomic<std::int64_t> staleReadings{0};
    std::atomic<std::int64_t> cutBuffers{0};
    std::atomic<std::int64_t> pauses{0};
    std::atomic<std::int64_t> delayNs{0};        // from a callback to its buffer's first frame heard
    std::atomic<std::int64_t> deviceDelayNs{0};  // from the cycle's start, as the graph reports it
    std::atomic<std::int64_t> worstCallbackNs{0};

    void ArmPauseCheck(bool on) {
        timespec value{0, on ? kPauseCheckNs : 0};
        timespec interval{0, on ? kPauseCheckNs : 0};
        pw_loop_update_timer(loop, pauseCheck, &value, &interval, false);
    }
    void Lose() {
        if (closing) return;
        lost.store(true, std::memory_order_release);
        if (player) player->MarkLost();
        ArmPauseCheck(false);
    }
};

namespace {

using Engine = PipeWireOutput::Engine;

// Stream's (real-time) thread: no allocation, no lock, no I/O.
void OnProcess(void* data) {
    auto& e = *static_cast<Engine*>(data);
    const std::int64_t calledNs = RunClock::MonotonicNanoseconds();
    pw_buffer* buffer = pw_stream_dequeue_buffer(e.stream);
    if (buffer == nullptr) {
        e.underflows.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    spa_data& out = buffer->buffer->datas[0];
    constexpr int stride = static_cast<int>(sizeof(float)) * kChannels;
    if (out.data == nullptr) {
        pw_stream_queue_buffer(e.stream, buffer);
        return;
    }
    std::uint64_t frames = out.maxsize / static_cast<std::uint32_t>(stride);
    if (buffer->requested != 0) frames = std::min(frames, buffer->requested);
    TonePlayer* player = e.playerForStream.load(std::memory_order_acquire);
    if (player == nullptr) {  // still opening: nothing to play yet
        std::fill_n(static_cast<float*>(out.data), frames * kChannels, 0.0f);
        out.chunk->offset = 0;
        out.chunk->stride = stride;
        out.chunk->size = static_cast<std::uint32_t>(frames * static_cast<std::uint64_t>(stride));
        pw_stream_queue_buffer(e.stream, buffer);
        return;
    }
    const int streamRate = player->SampleRate();

    pw_time time{};
    GraphTime graph;
    if (pw_stream_get_time_n(e.stream, &time, sizeof time) == 0) {
        graph = {time.now, time.rate.num, time.rate.denom, time.delay, static_cast<std::int64_t>(time.buffered),
                 static_cast<std::int64_t>(time.queued)};
    }
    // The last buffer is the one playing only if the last callback was a cycle ago (not before a
    // pause, nor before a cycle the stream missed).
    if (graph.nowNs - e.lastTimeNow > 2 * e.playingFrames * 1'000'000'000 / streamRate) e.playingFrames = 0;
    // A graph that took the stream's buffers back (to change its rate, or its sink) dropped the
    // one queued last, unplayed: it is played again, whole, rather than lost.
    if (e.buffersTakenBack.exchange(false, std::memory_order_acq_rel) && e.lastFilledFrames > 0) {
        e.cutBuffers.fetch_add(1, std::memory_order_relaxed);
        player->ReplayDroppedTail(e.lastFilledFrames + e.lastBufferedFrames);
    }
    // A quantum that shrank after the buffer now playing was asked for has cut that buffer short;
    // what was cut is played again rather than lost.
    if (const spa_io_position* position = e.position.load(std::memory_order_acquire); position != nullptr) {
        const spa_io_clock& clock = position->clock;
        const int graphRate = clock.rate.num == 1 ? static_cast<int>(clock.rate.denom) : 0;
        const std::int64_t cut = FramesCutFromPlayingBuffer(e.playingFrames, static_cast<std::int64_t>(clock.duration),
                                                            graphRate, streamRate);
        if (cut > 0) {
            e.cutBuffers.fetch_add(1, std::memory_order_relaxed);
            player->ReplayDroppedTail(cut);
        }
    }
    // A new graph rate or driver (a move to another sink) changes the way to the speaker: the
    // resampler's delay, the cycle, the device's own delay. Nothing given is lost on the way but
    // what was played again above, so the sound goes on as it is and the mapping follows the
    // reports where they settle.
    const spa_io_position* position = e.position.load(std::memory_order_acquire);
    const std::uint32_t driver = position != nullptr ? position->clock.id : 0;
    if (graph.rateDenom > 0 && e.graphRate > 0 && (graph.rateDenom != e.graphRate || driver != e.driver)) {
        player->PathChanged();
    }
    if (graph.rateDenom > 0) e.graphRate = graph.rateDenom;
    e.driver = driver;
    const BufferPlacement placement = PlaceBuffer(graph, static_cast<std::int64_t>(frames), e.playingFrames, stride,
                                                  streamRate, calledNs, e.lastTimeNow);
    e.lastTimeNow = graph.nowNs;
    const bool fresh = placement.fresh;
    // A stale report keeps the rendering going on the last delay seen; it places no stretch.
    std::int64_t speakerNs = calledNs + e.delayNs.load(std::memory_order_relaxed);
    if (fresh) {
        speakerNs = placement.speakerNs;
        e.delayNs.store(speakerNs - calledNs, std::memory_order_relaxed);
        e.deviceDelayNs.store(placement.deviceDelayNs, std::memory_order_relaxed);
    }
    if (!fresh) e.staleReadings.fetch_add(1, std::memory_order_relaxed);

    player->Render(static_cast<float*>(out.data), static_cast<int>(frames), kChannels, e.streamFrames, speakerNs,
                    fresh);
    e.streamFrames += static_cast<std::int64_t>(frames);
    e.playingFrames = static_cast<std::int64_t>(frames);
    e.lastFilledFrames = e.playingFrames;
    e.lastBufferedFrames = graph.bufferedFrames;
    out.chunk->offset = 0;
    out.chunk->stride = static_cast<std::int32_t>(stride);
    out.chunk->size = static_cast<std::uint32_t>(frames * static_cast<std::uint64_t>(stride));
    pw_stream_queue_buffer(e.stream, buffer);

    e.callbacks.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t spent = RunClock::MonotonicNanoseconds() - calledNs;
    if (spent > e.worstCallbackNs.load(std::memory_order_relaxed)) {
        e.worstCallbackNs.store(spent, std::memory_order_relaxed);
    }
}

// The graph's position, handed to the stream's node on the loop or the stream's thread.
void OnIoChanged(void* data, std::uint32_t id, void* area, std::uint32_t size) {
    auto& e = *static_cast<Engine*>(data);
    if (id != SPA_IO_Position) return;
    const bool whole = area != nullptr && size >= sizeof(spa_io_position);
    e.position.store(whole ? static_cast<const spa_io_position*>(area) : nullptr, std::memory_order_release);
}

// Loop thread from here on.
// The graph takes the stream's buffers back when it suspends it (a new rate, a new sink), and
// whatever was queued in them is dropped.
void OnRemoveBuffer(void* data, pw_buffer*) {
    auto& e = *static_cast<Engine*>(data);
    e.buffersTakenBack.store(true, std::memory_order_release);
}

// The format the graph settled on: the stream's rate.
void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
    auto& e = *static_cast<Engine*>(data);
    if (id != SPA_PARAM_Format || param == nullptr) return;
    spa_audio_info_raw info{};
    if (spa_format_audio_raw_parse(param, &info) < 0 || info.rate == 0) return;
    e.rate.store(static_cast<int>(info.rate), std::memory_order_release);
}

void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error) {
    auto& e = *static_cast<Engine*>(data);
    e.state.store(state, std::memory_order_release);
    if (state == PW_STREAM_STATE_STREAMING && e.streamingAtNs.load(std::memory_order_relaxed) == 0) {
        e.streamingAtNs.store(RunClock::MonotonicNanoseconds(), std::memory_order_release);
    }
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
        if (error != nullptr && e.error.empty()) e.error = error;
        e.Lose();
    }
    pw_thread_loop_signal(e.thread, false);
}

void OnCoreError(void* data, std::uint32_t id, int, int, const char* message) {
    auto& e = *static_cast<Engine*>(data);
    if (id != PW_ID_CORE) return;
    if (message != nullptr && e.error.empty()) e.error = message;
    e.Lose();
    pw_thread_loop_signal(e.thread, false);
}

void OnPauseCheck(void* data, std::uint64_t) {
    auto& e = *static_cast<Engine*>(data);
    if (!e.active.load(std::memory_order_relaxed) || e.lost.load(std::memory_order_relaxed)) return;
    if (!e.player->QuietFor(e.runClock.Now(), kQuietBeforePause)) return;
    pw_stream_set_active(e.stream, false);
    e.active.store(false, std::memory_order_release);
    e.pauses.fetch_add(1, std::memory_order_relaxed);
    e.ArmPauseCheck(false);  // nothing wakes this process while paused
}

// Signalled for every tone handed over; wakes a paused stream. A tone handed over while the
// pause check was deciding is caught here too, since both run on this thread.
void OnWake(void* data, std::uint64_t) {
    auto& e = *static_cast<Engine*>(data);
    if (e.active.load(std::memory_order_relaxed) || e.lost.load(std::memory_order_relaxed) || e.closing) return;
    e.player->Restart();
    e.activeSinceNs.store(RunClock::MonotonicNanoseconds(), std::memory_order_release);
    e.active.store(true, std::memory_order_release);
    pw_stream_set_active(e.stream, true);
    e.ArmPauseCheck(true);
}

// The stream's rate for a graph at `graphRate` (0: not known).
int StreamRateFor(int graphRate) {
    return graphRate >= kLowestRate && graphRate <= kHighestRate ? graphRate : kPreferredRate;
}

const pw_stream_events kStreamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = &OnStateChanged;
    events.process = &OnProcess;
    events.io_changed = &OnIoChanged;
    events.param_changed = &OnParamChanged;
    events.remove_buffer = &OnRemoveBuffer;
    return events;
}();

const pw_core_events kCoreEvents = [] {
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.error = &OnCoreError;
    return events;
}();

// Closes everything down; the stream's thread has ended when it returns. Nothing here waits for
// the daemon (every request is only queued on the socket), so it is safe with a daemon that is
// gone; one that is hung is not touched at all.
void Close(Engine* e) {
    if (e->thread == nullptr) return;
    pw_thread_loop_lock(e->thread);
    e->closing = true;
    if (e->pauseCheck != nullptr) pw_loop_destroy_source(e->loop, e->pauseCheck);
    if (e->wake != nullptr) pw_loop_destroy_source(e->loop, e->wake);
    if (e->stream != nullptr) pw_stream_destroy(e->stream);
    if (e->core != nullptr) pw_core_disconnect(e->core);
    if (e->context != nullptr) pw_context_destroy(e->context);
    pw_thread_loop_unlock(e->thread);
    pw_thread_loop_stop(e->thread);
    pw_thread_loop_destroy(e->thread);
    e->thread = nullptr;
}

}  // namespace

std::unique_ptr<PipeWireOutput> PipeWireOutput::Open(const RunClock& runClock,
                                                     std::shared_ptr<const WakeSignal> decided, std::string& reason) {
    const std::int64_t openedFromNs = RunClock::MonotonicNanoseconds();
    if (!StartPipeWireLibrary(reason)) {
        reason = kClientName + reason;
        return nullptr;
    }
    auto* e = new Engine(runClock, std::move(decided));
    e->thread = pw_thread_loop_new("zelvoria-sound", nullptr);
    if (e->thread == nullptr || pw_thread_loop_start(e->thread) != 0) {
        reason = std::string(kClientName) + "no se pudo iniciar";
        if (e->thread != nullptr) pw_thread_loop_destroy(e->thread);
        delete e;
        return nullptr;
    }
    e->loop = pw_thread_loop_get_loop(e->thread);
    pw_thread_loop_lock(e->thread);
    auto fail = [&](const std::string& why) {
        reason = kClientName + why;
        pw_thread_loop_unlock(e->thread);
        Close(e);
        delete e;
        return nullptr;
    };

    // The real-time client configuration: the stream's thread gets a real-time priority where
    // the system allows it.
    e->context = pw_context_new(e->loop, pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    if (e->context == nullptr) return fail(std::string("no se pudo iniciar (") + std::strerror(errno) + ")");
    // Fails at once when no daemon listens on the socket.
    e->core = pw_context_connect(e->context, nullptr, 0);
    if (e->core == nullptr) return fail(std::string("no hay ningún servidor (") + std::strerror(errno) + ")");
    pw_core_add_listener(e->core, &e->coreListener, &kCoreEvents, e);
    // Everything from here to a stream that plays keeps within the client's bound.
    timespec until{};
    pw_thread_loop_get_time(e->thread, &until, kClientStartBoundNs);
    const int streamRate = StreamRateFor(ReadGraphRate(e->thread, e->core, until));

    pw_properties* properties = pw_properties_new(
        PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE, "Game",
        PW_KEY_APP_NAME, "Zelvoria", PW_KEY_NODE_NAME, "zelvoria", PW_KEY_NODE_LATENCY, "256/48000", nullptr);
    e->stream = pw_stream_new(e->core, "Zelvoria", properties);
    if (e->stream == nullptr) return fail("no se pudo crear el flujo de sonido");
    pw_stream_add_listener(e->stream, &e->streamListener, &kStreamEvents, e);

    std::uint8_t podBuffer[512];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(podBuffer, sizeof podBuffer);
    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_F32;
    format.rate = static_cast<std::uint32_t>(streamRate);
    format.channels = kChannels;
    format.position[0] = SPA_AUDIO_CHANNEL_MONO;
    const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
    const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                    PW_STREAM_FLAG_RT_PROCESS);
    if (const int error = pw_stream_connect(e->stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1); error < 0) {
        return fail(std::string("no se pudo conectar el flujo de sonido (") + std::strerror(-error) + ")");
    }
    e->pauseCheck = pw_loop_add_timer(e->loop, &OnPauseCheck, e);
    e->wake = pw_loop_add_event(e->loop, &OnWake, e);
    e->activeSinceNs.store(openedFromNs, std::memory_order_relaxed);

    // The stream counts once it streams: linked to a sink and run by the graph. A daemon without
    // a session manager, or without a sink, leaves it paused and unlinked, and every tone would go
    // nowhere: closed then, and the next client tried.
    for (;;) {
        const pw_stream_state state = e->state.load(std::memory_order_acquire);
        if (e->lost.load(std::memory_order_acquire)) {
            return fail("no se pudo abrir el flujo de sonido" + (e->error.empty() ? "" : " (" + e->error + ")"));
        }
        if (state == PW_STREAM_STATE_STREAMING) break;
        if (pw_thread_loop_timed_wait_full(e->thread, &until) == -ETIMEDOUT) {
            // Closed rather than left to start later and run unheard: closing only queues requests
            // on the socket, so a daemon that does not answer cannot hold it up.
            return fail(state == PW_STREAM_STATE_PAUSED ? "el flujo de sonido no se enlazó con ninguna salida"
                                                        : "el servidor no respondió");
        }
    }
    e->MakePlayer(streamRate);
    // Armed only now: a pause while the stream was still being linked would leave it unlinked.
    e->ArmPauseCheck(true);
    pw_thread_loop_unlock(e->thread);
    return std::unique_ptr<PipeWireOutput>(new PipeWireOutput(runClock, e, openedFromNs));
}

PipeWireOutput::PipeWireOutput(const RunClock& runClock, Engine* engine, std::int64_t openedFromNs)
    : runClock_(runClock), engine_(engine), openedFromNs_(openedFromNs) {
    figures_.client = "pipewire";
    figures_.device = "default";
    figures_.sampleRate = engine->player->SampleRate();
}

PipeWireOutput::~PipeWireOutput() { Finish(RunClock::MonotonicNanoseconds() + kPlayOutBoundNs); }

void PipeWireOutput::ToneScheduled(const ScheduledTone& tone) {
    toneAsked_ = true;
    if (finished_) return;
    if (engine_->lost.load(std::memory_order_acquire)) {
        toneAfterLoss_ = true;
        return;
    }
    engine_->player->Push(tone);
    pw_loop_signal_event(engine_->loop, engine_->wake);
}

std::optional<ToneHearing> PipeWireOutput::HearingOf(const ScheduledTone& first) {
    if (finished_ || gaveUp_) return ToneHearing{};
    return engine_->player->HearingOf(first);
}

void PipeWireOutput::GiveUp() {
    // A tone has waited its bound for a stream that does not run: the daemon stopped answering.
    // The run goes on in silence, with the same timing, and the daemon is not waited for again.
    gaveUp_ = true;
    engine_->player->MarkLost();
}

void PipeWireOutput::Finish(std::int64_t deadlineNs) {
    if (finished_) return;
    finished_ = true;
    Engine& e = *engine_;
    auto stalled = [&](std::int64_t now) {
        if (!e.active.load(std::memory_order_acquire)) return false;
        const std::int64_t since = std::max(e.activeSinceNs.load(std::memory_order_acquire),
                                            runClock_.MonotonicAt(e.player->LastRenderAt()));
        return now - since > kStallNs;
    };
    bool hung = gaveUp_;
    while (!hung) {
        const std::int64_t now = RunClock::MonotonicNanoseconds();
        if (e.lost.load(std::memory_order_acquire)) break;
        if (e.player->PlayedOut(runClock_.InstantAt(now))) break;
        if (stalled(now)) {
            hung = true;
            break;
        }
        if (now >= deadlineNs) break;
        SleepUntilMonotonic(std::min(now + kFinishPollNs, deadlineNs));
    }
    const bool lost = e.lost.load(std::memory_order_acquire);
    // Said only when a tone was missed: one handed over after the loss, or one not played out.
    const bool playedOut = e.player->PlayedOut(runClock_.InstantAt(RunClock::MonotonicNanoseconds()));
    if ((lost || hung) && (toneAfterLoss_ || !playedOut)) {
        failure_ = e.callbacks.load(std::memory_order_relaxed) > 0 ? kDeviceLost : kGoneBeforePlaying;
    }
    if (hung) {
        // Every request from here on would go to a daemon that reads nothing: the stream, the
        // loop and its thread are left as they are for the rest of the run, not waited for.
        CollectFigures(false);
        engine_ = nullptr;
        return;
    }
    Close(engine_);
    CollectFigures(true);
    delete engine_;
    engine_ = nullptr;
}

void PipeWireOutput::CollectFigures(bool streamStopped) {
    Engine& e = *engine_;
    // The player's own counters belong to the stream's thread until it has stopped; a stream left
    // behind may run again if its daemon wakes up.
    if (streamStopped) AddPlayerFigures(figures_, e.player->GetCounters());
    figures_.playing = e.callbacks.load() > 0;
    const std::int64_t streamingAt = e.streamingAtNs.load();
    figures_.openMs = streamingAt == 0 ? 0 : static_cast<double>(streamingAt - openedFromNs_) / 1e6;
    figures_.deviceDelayMs = static_cast<double>(e.deviceDelayNs.load()) / 1e6;
    figures_.callbacks = e.callbacks.load();
    figures_.underflows = e.underflows.load();
    figures_.pauses = e.pauses.load();
    figures_.worstCallbackMs = static_cast<double>(e.worstCallbackNs.load()) / 1e6;
}

bool PipeWireOutput::Lost() const { return engine_ != nullptr && engine_->lost.load(std::memory_order_acquire); }

std::string PipeWireOutput::FailureCause() const { return toneAsked_ ? failure_ : std::string{}; }

}  // namespace zelvoria
