#include "console/audio/pulse_output.hpp"

#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include "console/audio/monotonic_sleep.hpp"
#include "console/audio/player_figures.hpp"
#include "console/audio/pulse_library.hpp"
#include "console/audio/real_time_priority.hpp"
#include "console/audio/sound_bounds.hpp"
#include "console/sound/tone_player.hpp"

namespace zelvoria {

namespace {

// The stream runs at its sink's own rate where the server says it, so that every pitch under half
// of it sounds, up to this rate; at the usual 48 kHz otherwise.
constexpr std::uint32_t kUsualRate = 48000;
constexpr std::uint32_t kHighestRate = 96000;
constexpr std::size_t kFrameBytes = sizeof(float);
// The server keeps this much queued and asks for more each time this much has played (about 70
// wake-ups a second): held two ticks. A busy machine starves the server's main thread, which takes
// the writes and is not real-time, so a smaller buffer runs dry there: 30 ms (held one tick) gave
// up to 18 underflows in 15 s of the sweep with 12 of 15 cores busy, and one once it was raised to
// 90 ms after the first; 90 ms from the start gave none (qa/audio/busy_sweep_test.cpp; the
// server's own client needs 100 ms there: bench/run.sh busy). The hold is hidden from the program's
// logic, so the longer one costs nothing the user can measure.
constexpr pa_usec_t kTargetLengthUs = 90'000;
constexpr pa_usec_t kMinRequestUs = 15'000;
// A quiet second (kQuietBeforePause) corks the stream, as the other clients pause theirs. A cork
// loses the stream's clock: the first stretch after an uncork waits for the reports to settle, and
// starts that much later (its wake) with the usual hold.
// A report is late by however long the server took between reading the stream's position and
// stamping the time, never early: the earliest anchor of the recent reports is the exact one.
// After a start or an uncork a stretch is placed only once this many reports have come.
constexpr std::size_t kSettleReports = 4;
// Reports count for this long (the device's clock may drift from the monotonic one by up to
// 100 ppm: 0.3 ms in 3 s, and the stream clock follows what is left).
constexpr std::int64_t kAnchorWindowNs = 3'000'000'000;
// A sink that rendered far ahead while it was idle (PulseAudio's null sink renders up to 2 s at
// a time) and lets a new stream's small latency cut its rewinds short reads no frame of the stream
// until that block has played out: its reports say so (not playing, the sink's latency counting
// down), each giving the same moment for the stream's first frame. Such reports place the stretch
// once the earliest moment of those received kWaitingSpanNs or more after the first agrees with
// the earliest of all to within kWaitingAgreementNs (a report is only ever late; a stream about to
// be read at once gives a moment that moves on with every report), and while the wait lasts the
// server is asked for a report every kWaitingReportUs, its answers the signs of life.
constexpr std::int64_t kWaitingAgreementNs = 2'000'000;
constexpr std::int64_t kWaitingSpanNs = 20'000'000;
constexpr pa_usec_t kWaitingReportUs = 100'000;
// Reports older than this (libpulse asks every 1.5 s once settled) no longer place a stretch.
constexpr std::int64_t kTimingMaxAgeNs = 2'500'000'000;
// No buffer rendered for this long while the stream runs: the server stopped answering.
constexpr std::int64_t kStallNs = 1'000'000'000;
constexpr std::int64_t kFinishPollNs = 2'000'000;
// The reports' anchors agree to hundredths of a millisecond; the mapping follows only real drift.
constexpr std::int64_t kNudgeThresholdNs = 500'000;
constexpr std::int64_t kStallThresholdNs = 10'000'000;

// Nanoseconds of `frames` at `rate`, without overflow in runs of any length.
std::int64_t FramesToNs(std::int64_t frames, std::int64_t rate) {
    return frames / rate * 1'000'000'000 + frames % rate * 1'000'000'000 / rate;
}


ZELVORIA_PULSE_FUNCTIONS(ZELVORIA_PULSE_LOADED)

// libpulse's own words for the connection's last error.
std::string PulseError(pa_context* context) { return pa_strerror(pa_context_errno(context)); }

// What one timing report says: stream frame 0 reached (or would have reached) the speaker at
// monotonic `frameZeroNs`; the report was received at `receivedNs`. `waiting`: the sink had not yet
// begun to read the stream.
struct Anchor {
    std::int64_t frameZeroNs = 0;
    std::int64_t receivedNs = 0;
    bool waiting = false;
};
constexpr std::size_t kAnchors = 8;

// Everything the main loop's thread touches. Fields marked "loop" are used on that thread only
// (or while it is stopped); the atomics are shared with the program's thread.
struct PulseState {
    PulseState(const RunClock& clock, std::shared_ptr<const WakeSignal> decidedSignal)
        : runClock(clock), decided(std::move(decidedSignal)) {}

    // Once the rate is known, before the stream is made.
    void MakePlayer(std::uint32_t streamRate) {
        rate = streamRate;
        player.emplace(static_cast<int>(rate), runClock, 0, kNudgeThresholdNs, kStallThresholdNs, decided);
    }

    const RunClock& runClock;
    std::shared_ptr<const WakeSignal> decided;
    std::uint32_t rate = kUsualRate;
    std::optional<TonePlayer> player;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;

    // loop
    bool closing = false;
    bool contextReady = false;
    bool streamReady = false;
    bool failed = false;
    bool timedOut = false;
    bool serverInfoDone = false;
    std::string serverName;
    std::string defaultSink;
    bool sinkInfoDone = false;
    std::uint32_t sinkRate = 0;
    bool started = false;
    bool rendering = false;  // buffers go through the player since the last start
    bool updatePending = false;
    pa_time_event* waitingTimer = nullptr;  // asks for reports while the sink has not reached the stream
    bool realTimeTried = false;
    std::int64_t writtenFrames = 0;
    std::int64_t lastUpdateNs = 0;
    // The server's reports since the stream last started to play on: each gives the monotonic
    // time at which stream frame 0 would have reached the speaker.
    std::array<Anchor, kAnchors> anchors{};
    std::size_t anchorCount = 0;
    std::int64_t frameZeroNs = 0;  // the anchor last used

    // shared
    std::atomic<bool> corked{false};
    std::atomic<bool> lost{false};
    std::atomic<std::int64_t> runningSinceNs{0};
    std::atomic<std::int64_t> waitingReportNs{0};  // the last report of a stream its sink has yet to read
    std::atomic<std::int64_t> callbacks{0};
    std::atomic<std::int64_t> underflows{0};
    std::atomic<std::int64_t> pauses{0};
    std::atomic<std::int64_t> worstCallbackNs{0};
    std::atomic<std::int64_t> delayNs{0};
};

PulseState& StateOf(void* userdata) { return *static_cast<PulseState*>(userdata); }

void MarkLost(PulseState& state) {
    if (state.closing) return;
    state.lost.store(true, std::memory_order_release);
    if (state.player) state.player->MarkLost();
}

void OnContextState(pa_context* context, void* userdata) {
    PulseState& state = StateOf(userdata);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: state.contextReady = true; break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            state.failed = true;
            MarkLost(state);
            break;
        default: break;
    }
    pa_threaded_mainloop_signal(state.loop, 0);
}

void OnStreamState(pa_stream* stream, void* userdata) {
    PulseState& state = StateOf(userdata);
    switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY: state.streamReady = true; break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            state.failed = true;
            MarkLost(state);
            break;
        default: break;
    }
    pa_threaded_mainloop_signal(state.loop, 0);
}

void OnServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    PulseState& state = StateOf(userdata);
    if (info != nullptr && info->server_name != nullptr) state.serverName = info->server_name;
    if (info != nullptr && info->default_sink_name != nullptr) state.defaultSink = info->default_sink_name;
    state.serverInfoDone = true;
    pa_threaded_mainloop_signal(state.loop, 0);
}

void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
    PulseState& state = StateOf(userdata);
    if (info != nullptr) state.sinkRate = info->sample_spec.rate;
    if (eol != 0) {
        state.sinkInfoDone = true;
        pa_threaded_mainloop_signal(state.loop, 0);
    }
}

void OnTimingUpdated(pa_stream*, int, void* userdata) { StateOf(userdata).updatePending = false; }

void AnticipateIfWaiting(PulseState& state, std::int64_t now);

void OnLatencyUpdate(pa_stream* stream, void* userdata) {
    PulseState& state = StateOf(userdata);
    const std::int64_t now = RunClock::MonotonicNanoseconds();
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    if (timing == nullptr || timing->read_index_corrupt != 0) return;
    // A stream not playing counts only once uncorked and written to: its sink has yet to read it.
    const bool waiting = timing->playing == 0;
    if (waiting && (state.corked.load(std::memory_order_relaxed) || state.writtenFrames == 0)) return;
    // The frame at the report's read index reached the speaker the sink's latency after the
    // report; its time stamp is on the wall clock, so its age is measured there.
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    const std::int64_t ageNs = (static_cast<std::int64_t>(wall.tv_sec) - timing->timestamp.tv_sec) * 1'000'000'000 +
                               static_cast<std::int64_t>(wall.tv_nsec) - timing->timestamp.tv_usec * 1000;
    const std::int64_t readFrames = timing->read_index / static_cast<std::int64_t>(kFrameBytes);
    const Anchor anchor{now - ageNs + static_cast<std::int64_t>(timing->sink_usec) * 1000 -
                            FramesToNs(readFrames, state.rate),
                        now, waiting};
    // The reports of a stream waiting for its sink and those of a playing one are never mixed.
    if (state.anchorCount > 0 && state.anchors[(state.anchorCount - 1) % kAnchors].waiting != waiting) {
        state.anchorCount = 0;
    }
    state.anchors[state.anchorCount % kAnchors] = anchor;
    ++state.anchorCount;
    state.lastUpdateNs = now;
    if (waiting) AnticipateIfWaiting(state, now);
}

// The earliest anchor of the recent reports (0 reports: none).
std::optional<std::int64_t> FrameZeroNs(const PulseState& state, std::int64_t now) {
    std::optional<std::int64_t> earliest;
    const std::size_t count = std::min(state.anchorCount, kAnchors);
    for (std::size_t i = 0; i < count; ++i) {
        const Anchor& anchor = state.anchors[i];
        if (now - anchor.receivedNs > kAnchorWindowNs) continue;
        if (!earliest || anchor.frameZeroNs < *earliest) earliest = anchor.frameZeroNs;
    }
    return earliest;
}

// Whether the reports place a stretch: enough of them since the stream last started, and, for a
// stream its sink has not reached yet, all giving one fixed moment for its first frame.
bool Settled(const PulseState& state, std::int64_t now) {
    const std::size_t count = std::min(state.anchorCount, kAnchors);
    if (count < kSettleReports || !FrameZeroNs(state, now)) return false;
    if (!state.anchors[(state.anchorCount - 1) % kAnchors].waiting) return true;
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    std::int64_t firstReceived = kMost;
    for (std::size_t i = 0; i < count; ++i) firstReceived = std::min(firstReceived, state.anchors[i].receivedNs);
    std::int64_t earliest = kMost, earliestLater = kMost;
    for (std::size_t i = 0; i < count; ++i) {
        const Anchor& anchor = state.anchors[i];
        earliest = std::min(earliest, anchor.frameZeroNs);
        if (anchor.receivedNs - firstReceived >= kWaitingSpanNs) earliestLater = std::min(earliestLater, anchor.frameZeroNs);
    }
    return earliestLater != kMost && earliestLater - earliest <= kWaitingAgreementNs;
}

void OnStarted(pa_stream*, void* userdata) { StateOf(userdata).started = true; }

pa_buffer_attr BufferAttributes(const pa_sample_spec& spec) {
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetLengthUs, &spec));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kMinRequestUs, &spec));
    attr.fragsize = static_cast<std::uint32_t>(-1);
    return attr;
}

void OnUnderflow(pa_stream*, void* userdata) {
    PulseState& state = StateOf(userdata);
    state.underflows.fetch_add(1, std::memory_order_relaxed);
    // The stream stopped for a while: the reports before it no longer hold.
    state.anchorCount = 0;
}

void RequestUpdate(PulseState& state) {
    if (pa_operation* op = pa_stream_update_timing_info(state.stream, &OnTimingUpdated, &state)) {
        state.updatePending = true;
        pa_operation_unref(op);
    }
}

void OnWaitingTimer(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* userdata) {
    PulseState& state = StateOf(userdata);
    api->time_free(event);
    state.waitingTimer = nullptr;
    if (!state.corked.load(std::memory_order_relaxed) && !state.updatePending) RequestUpdate(state);
}

// A report of a stream its sink has not reached yet: once the reports agree, the stretches handed
// over are decided on them (the buffer written next is heard when they say), and another report is
// asked for shortly, so that the wait is seen to go on.
void AnticipateIfWaiting(PulseState& state, std::int64_t now) {
    state.waitingReportNs.store(now, std::memory_order_release);
    if (state.waitingTimer == nullptr) {
        state.waitingTimer = pa_context_rttime_new(state.context, pa_rtclock_now() + kWaitingReportUs, &OnWaitingTimer,
                                                   &state);
    }
    if (!Settled(state, now)) return;
    state.frameZeroNs = *FrameZeroNs(state, now);
    state.rendering = true;
    state.player->Anticipate(state.writtenFrames, state.frameZeroNs + FramesToNs(state.writtenFrames, state.rate),
                             static_cast<std::int64_t>(kTargetLengthUs) * 1000, now);
}

void Cork(PulseState& state, bool cork) {
    if (pa_operation* op = pa_stream_cork(state.stream, cork ? 1 : 0, nullptr, nullptr)) pa_operation_unref(op);
}

void OnWrite(pa_stream* stream, std::size_t requested, void* userdata) {
    PulseState& state = StateOf(userdata);
    const std::int64_t now = RunClock::MonotonicNanoseconds();
    if (state.lost.load(std::memory_order_relaxed)) return;
    if (state.corked.load(std::memory_order_relaxed)) {
        // A request that crossed the cork: answered with silence, since the server asks only once
        // for what it misses and would otherwise run dry after the uncork and ask no more.
        void* data = nullptr;
        std::size_t bytes = requested;
        if (pa_stream_begin_write(stream, &data, &bytes) < 0 || data == nullptr) return;
        bytes -= bytes % kFrameBytes;
        std::memset(data, 0, bytes);
        pa_stream_write(stream, data, bytes, nullptr, 0, PA_SEEK_RELATIVE);
        state.writtenFrames += static_cast<std::int64_t>(bytes / kFrameBytes);
        return;
    }
    // The loop's thread renders the sound.
    if (!state.realTimeTried) {
        state.realTimeTried = true;
        AskRealTimeForThisThread();
    }

    // When the frame written next reaches the speaker: the frames since frame 0 after the anchor
    // of the server's reports (exact while the stream plays on, which is when reports count).
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    const std::optional<std::int64_t> frameZeroNs = FrameZeroNs(state, now);
    const bool settled = timing != nullptr && timing->write_index_corrupt == 0 && Settled(state, now);
    const bool recent = now - state.lastUpdateNs < kTimingMaxAgeNs;
    if ((!settled || !recent) && !state.updatePending) RequestUpdate(state);
    // Without a recent report (just after an underflow) the last anchor stands in, with the
    // timing marked stale: the stream clock re-anchors once the reports show the time lost.
    if (frameZeroNs) state.frameZeroNs = *frameZeroNs;
    const std::int64_t writeFrame =
        timing != nullptr ? timing->write_index / static_cast<std::int64_t>(kFrameBytes) : state.writtenFrames;
    const std::int64_t speakerNs = state.frameZeroNs + FramesToNs(writeFrame, state.rate);
    void* data = nullptr;
    std::size_t bytes = requested;
    if (pa_stream_begin_write(stream, &data, &bytes) < 0 || data == nullptr) return;
    const std::size_t frames = bytes / kFrameBytes;
    bytes = frames * kFrameBytes;
    if (!state.rendering && !settled) {
        // Nothing is placed on a clock not yet known: silence until it is.
        std::memset(data, 0, bytes);
    } else {
        state.rendering = true;
        state.delayNs.store(speakerNs - now, std::memory_order_relaxed);
        state.player->Render(static_cast<float*>(data), static_cast<int>(frames), 1, state.writtenFrames, speakerNs,
                            settled && recent);
    }
    pa_stream_write(stream, data, bytes, nullptr, 0, PA_SEEK_RELATIVE);
    state.writtenFrames += static_cast<std::int64_t>(frames);
    state.callbacks.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t spent = RunClock::MonotonicNanoseconds() - now;
    if (spent > state.worstCallbackNs.load(std::memory_order_relaxed)) {
        state.worstCallbackNs.store(spent, std::memory_order_relaxed);
    }

    if (state.rendering && state.player->QuietFor(state.runClock.InstantAt(now), kQuietBeforePause)) {
        state.corked.store(true, std::memory_order_release);
        state.pauses.fetch_add(1, std::memory_order_relaxed);
        Cork(state, true);
    }
}

// A tone was handed over: uncork if the stream sleeps.
void OnWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* userdata) {
    PulseState& state = StateOf(userdata);
    std::uint64_t count = 0;
    while (read(fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) {
    }
    if (!state.corked.load(std::memory_order_relaxed) || state.lost.load(std::memory_order_relaxed)) return;
    const std::int64_t now = RunClock::MonotonicNanoseconds();
    if (state.player->QuietFor(state.runClock.InstantAt(now), PitDuration{})) return;
    state.player->Restart();
    state.rendering = false;
    state.anchorCount = 0;
    state.runningSinceNs.store(now, std::memory_order_release);
    state.corked.store(false, std::memory_order_release);
    Cork(state, false);
    RequestUpdate(state);
    const std::size_t writable = pa_stream_writable_size(state.stream);
    if (writable > 0 && writable != static_cast<std::size_t>(-1)) OnWrite(state.stream, writable, &state);
}

class PulseOutput final : public SoundOutput {
public:
    PulseOutput(const RunClock& runClock, std::shared_ptr<const WakeSignal> decided)
        : runClock_(runClock), state_(std::make_unique<PulseState>(runClock, std::move(decided))) {}
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Connects and starts the stream; false with `whyNot` when it cannot.
    bool Open(std::string& whyNot);

    void ToneScheduled(const ScheduledTone& tone) override;
    std::optional<ToneHearing> HearingOf(const ScheduledTone& first) override;
    void Finish(std::int64_t deadlineNs) override;
    void GiveUp() override;
    std::string FailureCause() const override;
    SoundFigures Figures() const override { return figures_; }
    bool Lost() const override { return state_->lost.load(std::memory_order_acquire); }

private:
    // With the loop locked: waits until `done` or the opening's bound.
    bool WaitFor(const std::function<bool()>& done);
    void Close();
    void Fail(std::string reason) {
        if (failure_.empty()) failure_ = std::move(reason);
    }

    const RunClock& runClock_;
    std::unique_ptr<PulseState> state_;
    pa_context* context_ = nullptr;
    int wakeFd_ = -1;
    pa_io_event* wakeEvent_ = nullptr;
    pa_usec_t openDeadlineUs_ = 0;  // the opening's steps share one bound, on libpulse's monotonic clock
    bool finished_ = false;
    bool givenUp_ = false;
    bool toneAsked_ = false;
    PitInstant lastEnd_{};
    std::string failure_;
    SoundFigures figures_;
};

bool PulseOutput::WaitFor(const std::function<bool()>& done) {
    PulseState& state = *state_;
    state.timedOut = false;
    pa_time_event* timer = pa_context_rttime_new(
        context_, openDeadlineUs_,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata) {
            PulseState& s = StateOf(userdata);
            s.timedOut = true;
            pa_threaded_mainloop_signal(s.loop, 0);
        },
        &state);
    while (!done() && !state.failed && !state.timedOut) pa_threaded_mainloop_wait(state.loop);
    if (timer != nullptr) pa_threaded_mainloop_get_api(state.loop)->time_free(timer);
    return done();
}

bool PulseOutput::Open(std::string& whyNot) {
    const std::int64_t openedFrom = RunClock::MonotonicNanoseconds();
    if (!LoadPulseLibrary(whyNot)) return false;
    openDeadlineUs_ = pa_rtclock_now() + static_cast<pa_usec_t>(kClientStartBoundNs / 1000);
    PulseState& state = *state_;
    state.loop = pa_threaded_mainloop_new();
    if (state.loop == nullptr) {
        whyNot = "no se pudo iniciar";
        return false;
    }
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(state.loop);
    context_ = pa_context_new(api, "Zelvoria");
    if (context_ == nullptr) {
        whyNot = "no se pudo iniciar";
        return false;
    }
    state.context = context_;
    pa_context_set_state_callback(context_, &OnContextState, &state);
    // No server is started on demand: without one the next client of the chain is tried at once.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        whyNot = PulseError(context_);
        return false;
    }
    pa_threaded_mainloop_lock(state.loop);
    if (pa_threaded_mainloop_start(state.loop) < 0) {
        pa_threaded_mainloop_unlock(state.loop);
        whyNot = "no se pudo iniciar";
        return false;
    }
    bool ok = WaitFor([&] { return state.contextReady; });
    if (!ok) whyNot = state.failed ? PulseError(context_) : "no hay ningún servidor que responda";
    if (ok) {
        if (pa_operation* op = pa_context_get_server_info(context_, &OnServerInfo, &state)) pa_operation_unref(op);
        ok = WaitFor([&] { return state.serverInfoDone; });
        if (!ok) whyNot = state.failed ? PulseError(context_) : "el servidor no respondió";
    }
    if (ok && state.serverName.find("PipeWire") != std::string::npos) {
        ok = false;
        whyNot = "el servidor de sonido es el de PipeWire (" + state.serverName + ")";
    }
    // The default sink's own rate, which the stream takes (up to kHighestRate) so that the server
    // resamples nothing; a server that does not say leaves the usual rate.
    if (ok && !state.defaultSink.empty()) {
        if (pa_operation* op = pa_context_get_sink_info_by_name(context_, state.defaultSink.c_str(), &OnSinkInfo, &state)) {
            pa_operation_unref(op);
            WaitFor([&] { return state.sinkInfoDone; });
        }
    }
    state.MakePlayer(state.sinkRate > 0 ? std::min(state.sinkRate, kHighestRate) : kUsualRate);
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, state.rate, 1};
    if (ok) {
        state.stream = pa_stream_new(context_, "Tonos", &spec, nullptr);
        ok = state.stream != nullptr;
        if (!ok) whyNot = "no se pudo crear la salida de sonido";
    }
    if (ok) {
        pa_stream_set_state_callback(state.stream, &OnStreamState, &state);
        pa_stream_set_write_callback(state.stream, &OnWrite, &state);
        pa_stream_set_latency_update_callback(state.stream, &OnLatencyUpdate, &state);
        pa_stream_set_started_callback(state.stream, &OnStarted, &state);
        pa_stream_set_underflow_callback(state.stream, &OnUnderflow, &state);
        pa_buffer_attr attr = BufferAttributes(spec);
        // Interpolated timing with automatic updates gives the delay to the speaker at any write;
        // ADJUST_LATENCY makes the whole path (sink included) honour the small target length.
        // The stream starts corked: a run that plays no tone never wakes for it, and the first
        // tone uncorks it as after any quiet spell.
        state.corked.store(true, std::memory_order_relaxed);
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                          PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
        ok = pa_stream_connect_playback(state.stream, nullptr, &attr, flags, nullptr, nullptr) == 0 &&
             WaitFor([&] { return state.streamReady; });
        if (!ok) whyNot = "no se pudo abrir la salida de sonido (" + PulseError(context_) + ")";
    }
    if (ok) {
        wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd_ >= 0) wakeEvent_ = api->io_new(api, wakeFd_, PA_IO_EVENT_INPUT, &OnWake, &state);
        ok = wakeEvent_ != nullptr;
        if (!ok) whyNot = "no se pudo preparar la salida de sonido";
    }
    if (ok) {
        figures_.client = "pulseaudio";
        if (const char* device = pa_stream_get_device_name(state.stream)) figures_.device = device;
        figures_.sampleRate = static_cast<int>(state.rate);
        figures_.playing = true;
        state.runningSinceNs.store(RunClock::MonotonicNanoseconds(), std::memory_order_release);
    }
    pa_threaded_mainloop_unlock(state.loop);
    figures_.openMs = static_cast<double>(RunClock::MonotonicNanoseconds() - openedFrom) / 1e6;
    return ok;
}

void PulseOutput::ToneScheduled(const ScheduledTone& tone) {
    toneAsked_ = true;
    lastEnd_ = std::max(lastEnd_, tone.end);
    if (finished_ || givenUp_) return;
    state_->player->Push(tone);
    // Wakes the loop, which uncorks a sleeping stream; never blocks (a full counter is as good).
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

std::optional<ToneHearing> PulseOutput::HearingOf(const ScheduledTone& first) {
    if (finished_ || givenUp_) return ToneHearing{};
    return state_->player->HearingOf(first);
}

void PulseOutput::GiveUp() {
    // The server takes nothing any more (stopped, or hung): the run goes on in silence.
    givenUp_ = true;
    state_->player->MarkLost();
}

void PulseOutput::Finish(std::int64_t deadlineNs) {
    if (finished_) return;
    finished_ = true;
    PulseState& state = *state_;
    for (;;) {
        const std::int64_t now = RunClock::MonotonicNanoseconds();
        if (state.lost.load(std::memory_order_acquire)) {
            Fail(state.callbacks.load(std::memory_order_relaxed) > 0 ? kDeviceLost : kGoneBeforePlaying);
            break;
        }
        if (givenUp_ || state.player->PlayedOut(runClock_.InstantAt(now)) || now >= deadlineNs) break;
        // A server that says its sink has yet to reach the stream answers, though it asks for nothing.
        const std::int64_t lastSign = std::max({runClock_.MonotonicAt(state.player->LastRenderAt()),
                                                state.runningSinceNs.load(std::memory_order_acquire),
                                                state.waitingReportNs.load(std::memory_order_acquire)});
        if (!state.corked.load(std::memory_order_acquire) && now - lastSign > kStallNs) {
            Fail("el servidor de sonido dejó de responder");
            break;
        }
        SleepUntilMonotonic(std::min(now + kFinishPollNs, deadlineNs));
    }
    // Without the device the run still lasts until its last tone would have ended.
    if (!failure_.empty()) SleepUntilMonotonic(std::min(runClock_.MonotonicAt(lastEnd_), deadlineNs));
    Close();
}

void PulseOutput::Close() {
    PulseState& state = *state_;
    if (state.loop == nullptr) return;
    // Stopping the loop never waits on the server: its thread only polls, and quits when told.
    // Once it is stopped nothing else runs here, and closing the connection only closes a socket
    // (no reply is awaited, so a hung server holds nothing up).
    pa_threaded_mainloop_stop(state.loop);
    state.closing = true;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(state.loop);
    if (wakeEvent_ != nullptr) api->io_free(wakeEvent_);
    wakeEvent_ = nullptr;
    if (state.waitingTimer != nullptr) api->time_free(state.waitingTimer);
    state.waitingTimer = nullptr;
    if (wakeFd_ >= 0) close(wakeFd_);
    wakeFd_ = -1;

    if (figures_.playing) {
        const TonePlayer::Counters counters = state.player->GetCounters();
        figures_.deviceDelayMs = static_cast<double>(state.delayNs.load()) / 1e6;
        figures_.callbacks = state.callbacks.load();
        figures_.underflows = state.underflows.load();
        figures_.pauses = state.pauses.load();
        AddPlayerFigures(figures_, counters);
        figures_.worstCallbackMs = static_cast<double>(state.worstCallbackNs.load()) / 1e6;
        figures_.bufferMs = static_cast<double>(kTargetLengthUs) / 1e3;
    }

    if (state.stream != nullptr) {
        pa_stream_set_state_callback(state.stream, nullptr, nullptr);
        pa_stream_set_write_callback(state.stream, nullptr, nullptr);
        pa_stream_disconnect(state.stream);
        pa_stream_unref(state.stream);
        state.stream = nullptr;
    }
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pa_threaded_mainloop_free(state.loop);
    state.loop = nullptr;
}

PulseOutput::~PulseOutput() {
    if (figures_.playing) {
        Finish(RunClock::MonotonicNanoseconds() + kPlayOutBoundNs);
    } else {
        Close();
    }
}

std::string PulseOutput::FailureCause() const { return toneAsked_ ? failure_ : std::string{}; }

}  // namespace

std::unique_ptr<SoundOutput> OpenPulseOutput(const RunClock& runClock, std::shared_ptr<const WakeSignal> decided,
                                             std::string& whyNot) {
    auto output = std::make_unique<PulseOutput>(runClock, std::move(decided));
    if (!output->Open(whyNot)) {
        whyNot = "PulseAudio: " + whyNot;
        return nullptr;
    }
    return output;
}

}  // namespace zelvoria
