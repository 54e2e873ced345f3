#include "console/audio/portaudio_tone_output.hpp"

#include <pa_linux_alsa.h>
#include <portaudio.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>

#include "console/audio/quiet_audio_libraries.hpp"
#include "console/audio/square_wave_renderer.hpp"
#include "console/audio/stream_choice.hpp"
#include "console/audio/stream_clock.hpp"
#include "console/audio/tone_ring.hpp"

namespace zelvoria {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
// Slack in the delay for the audio thread being woken late or early.
constexpr std::int64_t kSchedulingMarginNs = 3'000'000;
// Callbacks may run ahead of the device this long after their nominal latency while the stream
// fills its buffer.
constexpr std::int64_t kPrimingSlackNs = 50'000'000;
// No callback for this long while the stream should run: the device is gone.
constexpr std::int64_t kStallNs = 1'000'000'000;
constexpr std::int64_t kFinishPollNs = 2'000'000;
// A sound server's latency reports wander by a few milliseconds, and its plugin wakes the audio
// thread unevenly; hardware's reports are exact and its wake-ups regular.
constexpr std::int64_t kServerNudgeThresholdNs = 5'000'000;
constexpr std::int64_t kHardwareNudgeThresholdNs = 200'000;
constexpr std::int64_t kServerStallThresholdNs = 30'000'000;
constexpr std::int64_t kHardwareStallThresholdNs = 10'000'000;
constexpr double kServerRunAhead = 1.5;

std::int64_t ToNs(double seconds) { return std::llround(seconds * static_cast<double>(kNsPerSecond)); }

void SleepUntil(std::int64_t monotonicNs) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(monotonicNs / kNsPerSecond);
    until.tv_nsec = static_cast<long>(monotonicNs % kNsPerSecond);
    // Only an interruption is worth another try; a deadline already past returns 0 at once.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

std::string Reason(const std::string& what, PaError error) {
    return what + " (" + Pa_GetErrorText(error) + ")";
}

}  // namespace

// Everything the audio callback touches.
struct PortAudioToneOutput::Stream {
    explicit Stream(int sampleRate, int channelCount) : renderer(sampleRate), channels(channelCount) {}

    PaStream* pa = nullptr;
    SquareWaveRenderer renderer;
    std::optional<StreamClock> clock;
    ToneRing ring;
    int channels;
    std::int64_t reportedLatencyNs = 0;
    std::int64_t delayNs = 0;
    std::int64_t streamFrames = 0;  // callback only

    std::atomic<std::int64_t> renderedUntil{std::numeric_limits<std::int64_t>::min()};
    std::atomic<std::int64_t> lastCallbackNs{0};
    std::atomic<std::int64_t> callbacks{0};
    std::atomic<std::int64_t> underflows{0};
    std::atomic<std::int64_t> worstCallbackNs{0};
    std::atomic<bool> ended{false};
};

namespace {

int RenderCallback(const void*, void* output, unsigned long frameCount,
                   const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags flags,
                   void* userData) {
    auto& stream = *static_cast<PortAudioToneOutput::Stream*>(userData);
    const std::int64_t now = PortAudioToneOutput::MonotonicNs();
    if ((flags & paOutputUnderflow) != 0) stream.underflows.fetch_add(1, std::memory_order_relaxed);

    // Hardware reports when this buffer reaches the converter; a sound server's plugin reports
    // "now", and then only the stream's nominal latency tells.
    std::int64_t latencyNs = stream.reportedLatencyNs;
    if (timeInfo != nullptr && timeInfo->outputBufferDacTime > timeInfo->currentTime + 0.0005) {
        latencyNs = ToNs(timeInfo->outputBufferDacTime - timeInfo->currentTime);
    }
    const std::int64_t first = stream.clock->TimelineFrame(stream.streamFrames, now + latencyNs);
    const auto frames = static_cast<int>(frameCount);
    stream.renderer.Render(static_cast<float*>(output), frames, stream.channels, first, stream.ring);
    stream.streamFrames += frames;

    stream.renderedUntil.store(first + frames, std::memory_order_release);
    stream.lastCallbackNs.store(now, std::memory_order_relaxed);
    stream.callbacks.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t spent = PortAudioToneOutput::MonotonicNs() - now;
    if (spent > stream.worstCallbackNs.load(std::memory_order_relaxed)) {
        stream.worstCallbackNs.store(spent, std::memory_order_relaxed);
    }
    return paContinue;
}

void StreamEnded(void* userData) {
    static_cast<PortAudioToneOutput::Stream*>(userData)->ended.store(true, std::memory_order_release);
}

}  // namespace

std::int64_t PortAudioToneOutput::MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

PortAudioToneOutput::PortAudioToneOutput(std::int64_t monotonicNsAtZero) : zeroNs_(monotonicNsAtZero) {
    Open();
}

PortAudioToneOutput::~PortAudioToneOutput() { Finish(); }

void PortAudioToneOutput::Fail(std::string reason) {
    if (failure_.empty()) failure_ = std::move(reason);
}

void PortAudioToneOutput::Open() {
    SilenceAudioLibraries();
    const PaError initError = Pa_Initialize();
    if (initError != paNoError) {
        Fail(Reason("no se pudo iniciar el sistema de sonido", initError));
        return;
    }
    paInitialised_ = true;
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) {
        Fail("no hay ningún dispositivo de sonido");
        return;
    }
    const PaDeviceInfo& info = *Pa_GetDeviceInfo(device);
    const StreamChoice choice = ChooseStream(device);
    figures_.device = info.name;
    figures_.soundServer = choice.soundServer;

    auto stream = std::make_unique<Stream>(static_cast<int>(choice.sampleRate), choice.channels);
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = choice.channels;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = choice.latencySeconds;
    const PaError openError =
        Pa_OpenStream(&stream->pa, nullptr, &parameters, choice.sampleRate, choice.framesPerBuffer,
                      paClipOff | paDitherOff, &RenderCallback, stream.get());
    if (openError != paNoError) {
        Fail(Reason("no se pudo abrir el dispositivo de sonido \"" + figures_.device + "\"", openError));
        return;
    }
    const PaStreamInfo* streamInfo = Pa_GetStreamInfo(stream->pa);
    stream->reportedLatencyNs = ToNs(streamInfo->outputLatency);
    // A tone may be scheduled to start "now": by the time its first frame is rendered it must
    // already be in the ring, and so must the tone after it when the fade-out is decided. So the
    // delay covers the most that a callback can run ahead of its frames' way to the speaker: the
    // buffer on hardware; through a server's plugin the buffer fills unevenly, up to half as much
    // again as its nominal latency.
    const double aheadFactor = choice.soundServer ? kServerRunAhead : 1.0;
    stream->delayNs = ToNs(streamInfo->outputLatency * aheadFactor) +
                      ToNs(static_cast<double>(choice.framesPerBuffer) / choice.sampleRate) +
                      ToNs(SquareWaveRenderer::kRampSeconds) + kSchedulingMarginNs;
    stream->clock.emplace(static_cast<int>(choice.sampleRate), zeroNs_, stream->delayNs,
                          stream->reportedLatencyNs + kPrimingSlackNs,
                          choice.soundServer ? kServerNudgeThresholdNs : kHardwareNudgeThresholdNs,
                          choice.soundServer ? kServerStallThresholdNs : kHardwareStallThresholdNs);
    Pa_SetStreamFinishedCallback(stream->pa, &StreamEnded);
    // A busy machine must not starve the callback (where allowed; otherwise it runs as it is).
    if (Pa_GetHostApiInfo(info.hostApi)->type == paALSA) PaAlsa_EnableRealtimeScheduling(stream->pa, 1);

    figures_.sampleRate = static_cast<int>(choice.sampleRate);
    figures_.channels = choice.channels;
    figures_.framesPerBuffer = choice.framesPerBuffer;
    figures_.outputLatencyMs = streamInfo->outputLatency * 1000.0;
    figures_.delayMs = static_cast<double>(stream->delayNs) / 1e6;

    const PaError startError = Pa_StartStream(stream->pa);
    if (startError != paNoError) {
        Pa_CloseStream(stream->pa);
        Fail(Reason("no se pudo poner en marcha el dispositivo de sonido \"" + figures_.device + "\"",
                    startError));
        return;
    }
    stream->lastCallbackNs.store(MonotonicNs());
    figures_.playing = true;
    stream_ = std::move(stream);
}

void PortAudioToneOutput::ToneScheduled(const ScheduledTone& tone) {
    lastEnd_ = std::max(lastEnd_, tone.end);
    if (stream_ != nullptr && !finished_ && !stream_->ring.Push(tone)) ++tonesDropped_;
}

void PortAudioToneOutput::Finish() {
    if (finished_) return;
    finished_ = true;
    const std::int64_t lastEndNs = zeroNs_ + (lastEnd_ - PitInstant{}).Nanoseconds();
    if (stream_ == nullptr) {
        SleepUntil(lastEndNs);
    } else {
        Stream& stream = *stream_;
        const std::int64_t heardNs = lastEndNs + stream.delayNs;
        const std::int64_t lastEndFrame = stream.renderer.FrameAtOrAfter(lastEnd_);
        bool lost = false;
        for (;;) {
            const std::int64_t now = MonotonicNs();
            if (stream.ended.load(std::memory_order_acquire) ||
                now - stream.lastCallbackNs.load(std::memory_order_relaxed) > kStallNs) {
                lost = true;
                break;
            }
            const bool rendered = stream.renderedUntil.load(std::memory_order_acquire) >= lastEndFrame;
            if (now >= heardNs && rendered) break;
            SleepUntil(now + kFinishPollNs);
        }
        if (lost) {
            Fail("se perdió el dispositivo de sonido");
            Pa_AbortStream(stream.pa);
        } else {
            Pa_StopStream(stream.pa);
        }
        Pa_CloseStream(stream.pa);

        const StreamClock::Counters& clock = stream.clock->GetCounters();
        figures_.callbacks = stream.callbacks.load();
        figures_.underflows = stream.underflows.load();
        figures_.nudges = clock.nudges;
        figures_.reanchors = clock.reanchors;
        figures_.worstClockErrorMs = clock.worstErrorMs;
        figures_.worstCallbackMs = static_cast<double>(stream.worstCallbackNs.load()) / 1e6;
        figures_.lateTones = stream.renderer.LateTones();
    }
    figures_.tonesDropped = tonesDropped_;
    if (paInitialised_) Pa_Terminate();
    paInitialised_ = false;
}

std::string PortAudioToneOutput::ClosingLine() const {
    if (failure_.empty()) return {};
    return "no se pudieron reproducir los tonos: " + failure_;
}

PortAudioToneOutput::Figures PortAudioToneOutput::GetFigures() const { return figures_; }

}  // namespace zelvoria
