/*
 * Captures audio through a PipeWire stream and keeps it in memory with enough timing to date a
 * frame later. The constructor connects the stream, after which OnProcess runs on PipeWire's data
 * thread, appending each buffer's samples and one Block that ties its first index to a time. The
 * accessors run on the caller's thread and meet the callback at one mutex, which guards samples,
 * blocks and stopped. Stop freezes the recording but discards nothing, so frames can still be
 * dated afterwards.
 */
#include "pipewire_monitor_recorder.hpp"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "console/audio/pipewire_library.hpp"

namespace zelvoria {

struct PipeWireMonitorRecorder::Impl {
    // Blocks are appended in order with firstFrame taken from the sample count, so they stay
    // sorted, as the binary search in FrameNs needs.
    struct Block {
        std::size_t firstFrame;
        double firstFrameNs;
    };
    pw_thread_loop* thread = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    mutable std::mutex mutex;
    std::vector<float> samples;
    std::vector<Block> blocks;
    bool stopped = false;
    int rate = kRate;
};

namespace {

void OnProcess(void* data) {
    auto& impl = *static_cast<PipeWireMonitorRecorder::Impl*>(data);
    pw_buffer* buffer = pw_stream_dequeue_buffer(impl.stream);
    if (buffer == nullptr) return;
    const spa_data& in = buffer->buffer->datas[0];
    pw_time time{};
    pw_stream_get_time_n(impl.stream, &time, sizeof time);
    // A zero denominator means no usable timing yet. Such a buffer is dropped whole, so no sample
    // is stored without a time and the division below is defined.
    if (in.data != nullptr && time.rate.denom != 0) {
        const auto* first = reinterpret_cast<const float*>(static_cast<const char*>(in.data) + in.chunk->offset);
        // The stream is mono, so one float is one frame: a chunk of 1024 bytes holds 256.
        const std::size_t frames = in.chunk->size / sizeof(float);
        // The first frame of this buffer was at the sink `delay` before this cycle began.
        const double ns = static_cast<double>(time.now) -
                          static_cast<double>(time.delay) * 1e9 * time.rate.num / time.rate.denom;
        // A test recorder, not the program: a lock here is harmless.
        const std::lock_guard lock(impl.mutex);
        if (!impl.stopped) {
            impl.blocks.push_back({impl.samples.size(), ns});
            impl.samples.insert(impl.samples.end(), first, first + frames);
        }
    }
    // Handed back even when nothing was kept, or the stream would run out of buffers to fill.
    pw_stream_queue_buffer(impl.stream, buffer);
}

const pw_stream_events kEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.process = &OnProcess;
    return events;
}();

}  // namespace

PipeWireMonitorRecorder::PipeWireMonitorRecorder(const std::string& sink, int rate) : impl_(std::make_unique<Impl>()) {
    // Started as the client starts it, for its log turned off (the recorder links the library).
    std::string unused;
    StartPipeWireLibrary(unused);
    Impl& impl = *impl_;
    impl.rate = rate;
    // Room for a minute, so that appends within it don't reallocate on the data thread.
    impl.samples.reserve(static_cast<std::size_t>(rate) * 60);
    impl.blocks.reserve(20000);
    impl.thread = pw_thread_loop_new("monitor-recorder", nullptr);
    // Locked before the start, so the loop's thread waits until the setup below is complete.
    pw_thread_loop_lock(impl.thread);
    pw_thread_loop_start(impl.thread);
    impl.context = pw_context_new(pw_thread_loop_get_loop(impl.thread),
                                  pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0);
    impl.core = pw_context_connect(impl.context, nullptr, 0);
    // Without a connection the stream stays null: nothing is recorded and WaitForFrames times out.
    if (impl.core != nullptr) {
        impl.stream = pw_stream_new(
            impl.core, "monitor recorder",
            pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_TARGET_OBJECT,
                              sink.c_str(), PW_KEY_STREAM_CAPTURE_SINK, "true", PW_KEY_NODE_LATENCY, "256/48000",
                              // Kept on this sink whatever the default becomes (a test may change
                              // it, and the session manager moves the streams that follow it).
                              PW_KEY_NODE_DONT_RECONNECT, "true", nullptr));
        pw_stream_add_listener(impl.stream, &impl.listener, &kEvents, &impl);
        std::uint8_t podBuffer[512];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(podBuffer, sizeof podBuffer);
        spa_audio_info_raw format{};
        // The one format offered, which is what lets OnProcess read the bytes as floats.
        format.format = SPA_AUDIO_FORMAT_F32;
        format.rate = static_cast<std::uint32_t>(rate);
        format.channels = 1;
        format.position[0] = SPA_AUDIO_CHANNEL_MONO;
        const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
        pw_stream_connect(impl.stream, PW_DIRECTION_INPUT, PW_ID_ANY,
                          static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                       PW_STREAM_FLAG_RT_PROCESS),
                          params, 1);
    }
    pw_thread_loop_unlock(impl.thread);
}

PipeWireMonitorRecorder::~PipeWireMonitorRecorder() {
    Stop();
    Impl& impl = *impl_;
    pw_thread_loop_lock(impl.thread);
    if (impl.stream != nullptr) pw_stream_destroy(impl.stream);
    if (impl.core != nullptr) pw_core_disconnect(impl.core);
    pw_context_destroy(impl.context);
    // Released before stopping, because the stop joins the loop's thread, which may need this lock
    // to finish.
    pw_thread_loop_unlock(impl.thread);
    pw_thread_loop_stop(impl.thread);
    pw_thread_loop_destroy(impl.thread);
}

bool PipeWireMonitorRecorder::WaitForFrames(std::size_t frames) {
    // 500 tries 10 ms apart, so about five seconds before giving up. The lock is free during each
    // sleep so that the callback can append.
    for (int i = 0; i < 500; ++i) {
        {
            const std::lock_guard lock(impl_->mutex);
            if (impl_->samples.size() >= frames) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<float> PipeWireMonitorRecorder::Stop() {
    const std::lock_guard lock(impl_->mutex);
    impl_->stopped = true;
    return impl_->samples;
}

double PipeWireMonitorRecorder::FrameNs(std::size_t frame) const {
    const std::lock_guard lock(impl_->mutex);
    const auto& blocks = impl_->blocks;
    // Finds the last block starting at or before the frame. With blocks at 0 and 256, frame 300 is
    // 44 frames into the second, 916,667 ns after its start at 48 kHz. A frame past the end is
    // extrapolated from the last block, and with no blocks the result is 0.
    auto after = std::upper_bound(blocks.begin(), blocks.end(), frame,
                                  [](std::size_t f, const Impl::Block& b) { return f < b.firstFrame; });
    if (after == blocks.begin()) return 0;
    const Impl::Block& block = *(after - 1);
    return block.firstFrameNs + static_cast<double>(frame - block.firstFrame) * 1e9 / impl_->rate;
}

}  // namespace zelvoria

namespace zelvoria {

std::size_t PipeWireMonitorRecorder::Frames() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->samples.size();
}

std::optional<std::size_t> PipeWireMonitorRecorder::FirstSoundFrom(std::size_t frame) const {
    // Held for the whole search, since an append could move the samples meanwhile.
    const std::lock_guard lock(impl_->mutex);
    return FirstSoundIn(impl_->samples, frame);
}

}  // namespace zelvoria
