/*
 * Captures a sink's monitor on libpulse's own thread and works out when the recording's first
 * frame was played. The constructor connects the context and then the stream, sleeping under the
 * loop's lock until a state callback signals. From then on OnRead appends samples on the loop
 * thread, along with estimates of frame 0's time, while readers on other threads take the same
 * lock. Stop ends that thread and settles the median of the estimates, after which the data is
 * read without locking.
 */
#include "pulse_timed_recorder.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include <time.h>

#include "console/run_clock.hpp"

namespace zelvoria {

namespace {

void Signal(void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

}  // namespace

PulseTimedRecorder::PulseTimedRecorder(const std::string& sink, Latency latency) {
    // Room for 60 s, or 2,880,000 frames. OnRead treats the capacity as its limit, so neither
    // vector reallocates while recording.
    samples_.reserve(kRate * 60);
    frameZeroEstimates_.reserve(20'000);
    loop_ = pa_threaded_mainloop_new();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "test recorder");
    pa_context_set_state_callback(context_, [](pa_context*, void* loop) { Signal(loop); }, loop_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
    pa_threaded_mainloop_lock(loop_);
    pa_threaded_mainloop_start(loop_);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY) break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            pa_threaded_mainloop_unlock(loop_);
            return;
        }
        // The wait gives up the lock while it sleeps, which lets the loop thread run the callback
        // that signals. The state is read again after each wake because intermediate states signal
        // too.
        pa_threaded_mainloop_wait(loop_);
    }
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, 1};
    pa_stream* stream = pa_stream_new(context_, "monitor", &spec, nullptr);
    pa_stream_set_state_callback(stream, [](pa_stream*, void* loop) { Signal(loop); }, loop_);
    pa_stream_set_read_callback(
        stream, [](pa_stream*, std::size_t bytes, void* self) { static_cast<PulseTimedRecorder*>(self)->OnRead(bytes); },
        this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    const bool close = latency == Latency::Close;
    // At four bytes a frame, 5 ms is 960 bytes (240 frames) and 2 s is 384,000 bytes.
    attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(close ? 5'000 : 2'000'000, &spec));
    // Kept on this monitor whatever the default source becomes (a test may change the default sink,
    // which moves every stream not placed by hand, recordings of a monitor too).
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_DONT_MOVE | (close ? PA_STREAM_ADJUST_LATENCY : 0));
    const std::string monitor = sink + ".monitor";
    if (pa_stream_connect_record(stream, monitor.c_str(), &attr, flags) == 0) {
        while (pa_stream_get_state(stream) == PA_STREAM_CREATING) pa_threaded_mainloop_wait(loop_);
        if (pa_stream_get_state(stream) == PA_STREAM_READY) stream_ = stream;
    }
    if (stream_ == nullptr) pa_stream_unref(stream);
    pa_threaded_mainloop_unlock(loop_);
}

PulseTimedRecorder::~PulseTimedRecorder() {
    // Stop comes first so that no callback is running while the context is taken down without the
    // lock; the loop goes last because the context uses its API.
    Stop();
    if (context_ != nullptr) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_ != nullptr) pa_threaded_mainloop_free(loop_);
}

void PulseTimedRecorder::OnRead(std::size_t) {
    const double now = static_cast<double>(RunClock::MonotonicNanoseconds());
    // A monitor's report: the frame at the server's write index is the first the sink has not yet
    // rendered, and it is played when what the sink has rendered has played, the sink's latency
    // after the report (whose time stamp is on the wall clock).
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    const bool timed = timing != nullptr && timing->write_index_corrupt == 0 && timing->timestamp.tv_sec != 0;
    double frameZeroNs = 0;
    if (timed) {
        const double sinceReportNs = static_cast<double>(wall.tv_sec - timing->timestamp.tv_sec) * 1e9 +
                                     static_cast<double>(wall.tv_nsec) -
                                     static_cast<double>(timing->timestamp.tv_usec) * 1e3;
        // With a report 2 ms old, a sink latency of 10 ms and a write index of 96,000 bytes
        // (24,000 frames, 500 ms), frame 0 was played at now - 2 + 10 - 500, or 492 ms ago.
        frameZeroNs = now - sinceReportNs + static_cast<double>(timing->sink_usec) * 1e3 -
                      static_cast<double>(timing->write_index / static_cast<std::int64_t>(sizeof(float))) * 1e9 / kRate;
    }
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (pa_stream_peek(stream_, &data, &bytes) == 0 && bytes > 0) {
        const std::size_t frames = bytes / sizeof(float);
        // Estimates start only after the first 24,000 frames, half a second, and stop once the
        // reserved space is full.
        if (timed && samples_.size() > kRate / 2 && frameZeroEstimates_.size() < frameZeroEstimates_.capacity()) {
            frameZeroEstimates_.push_back(frameZeroNs);
        }
        const std::size_t before = samples_.size();
        if (before + frames <= samples_.capacity()) {
            samples_.resize(before + frames);
            // A null pointer with a nonzero size is a hole in the stream. It is filled with
            // silence so that later frames keep their place in time.
            if (data != nullptr) std::memcpy(samples_.data() + before, data, frames * sizeof(float));
            else std::fill(samples_.begin() + static_cast<std::ptrdiff_t>(before), samples_.end(), 0.0f);
        }
        pa_stream_drop(stream_);
    }
}

bool PulseTimedRecorder::WaitForFrames(std::size_t frames) {
    // Polls for about five seconds, releasing the lock between looks so that OnRead can append.
    for (int i = 0; i < 500; ++i) {
        pa_threaded_mainloop_lock(loop_);
        const bool enough = samples_.size() >= frames;
        pa_threaded_mainloop_unlock(loop_);
        if (enough) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<float> PulseTimedRecorder::Stop() {
    if (loop_ == nullptr) return samples_;
    // Must be called without the loop's lock, since it joins the loop thread. A second call, such
    // as the destructor's, finds no stream and gets the same median again.
    pa_threaded_mainloop_stop(loop_);
    stopped_ = true;
    if (stream_ != nullptr) {
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    firstFrameNs_ = Median(frameZeroEstimates_);
    return samples_;
}

double PulseTimedRecorder::Median(std::vector<double> estimates) {
    if (estimates.empty()) return 0;
    // An even count takes the upper of the two middle values: of 1, 2, 3, 4 it returns 3. The
    // vector is a copy because nth_element reorders it.
    auto middle = estimates.begin() + static_cast<std::ptrdiff_t>(estimates.size() / 2);
    std::nth_element(estimates.begin(), middle, estimates.end());
    return *middle;
}

// While the loop runs, what its thread writes is read under the loop's lock.
class PulseTimedRecorder::LoopLock {
public:
    // After Stop there is no thread to exclude, so the pointer stays null and both lock and unlock
    // are skipped.
    explicit LoopLock(const PulseTimedRecorder& recorder)
        : loop_(recorder.stopped_ ? nullptr : recorder.loop_) {
        if (loop_ != nullptr) pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() {
        if (loop_ != nullptr) pa_threaded_mainloop_unlock(loop_);
    }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

std::size_t PulseTimedRecorder::Frames() const {
    const LoopLock lock(*this);
    return samples_.size();
}

std::optional<std::size_t> PulseTimedRecorder::FirstSoundFrom(std::size_t frame) const {
    const LoopLock lock(*this);
    return FirstSoundIn(samples_, frame);
}

double PulseTimedRecorder::FrameNs(std::size_t frame) const {
    double frameZeroNs = firstFrameNs_;
    if (!stopped_) {
        const LoopLock lock(*this);
        frameZeroNs = Median(frameZeroEstimates_);
    }
    // Frame 24,000 lies 500 ms after frame 0. Before the first estimate the median is 0, so the
    // result is then only that offset, not a clock time.
    return frameZeroNs + static_cast<double>(frame) * 1e9 / kRate;
}

}  // namespace zelvoria
