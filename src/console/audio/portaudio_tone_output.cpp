/*
 * Plays scheduled tones through one PortAudio output stream and falls back to silence with a
 * recorded reason when there is none. Tones go from the program's thread into the stream's
 * TonePlayer, and the audio callback has that player render each buffer for the moment it should
 * reach the speaker. The callback shares only the Stream object with the rest, whose atomics carry
 * its counts and the end of the stream back. A null stream_ means that opening failed, and the
 * methods check for it. Finish waits for the sound within a deadline, then closes the stream
 * before PortAudio is shut down.
 */
#include "console/audio/portaudio_tone_output.hpp"

#include <pa_linux_alsa.h>
#include <portaudio.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <optional>

#include "console/audio/player_figures.hpp"
#include "console/audio/quiet_audio_libraries.hpp"
#include "console/audio/stream_choice.hpp"
#include "console/audio/tone_player.hpp"

namespace zelvoria {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
// Callbacks may run ahead of the device this long after the start while the stream fills its
// buffer: its nominal latency (about 60 ms through a server) and as much again.
constexpr std::int64_t kPrimingNs = 120'000'000;
// The destructor's bound on playing out, when Finish was not called.
constexpr std::int64_t kFinishBoundNs = 500'000'000;
// No callback for this long while the stream should run: the device is gone.
constexpr std::int64_t kStallNs = 1'000'000'000;
constexpr std::int64_t kFinishPollNs = 2'000'000;
// A sound server's latency reports wander by a few milliseconds, and its plugin wakes the audio
// thread unevenly; hardware's reports are exact and its wake-ups regular.
constexpr std::int64_t kServerNudgeThresholdNs = 5'000'000;
constexpr std::int64_t kHardwareNudgeThresholdNs = 200'000;
constexpr std::int64_t kServerStallThresholdNs = 30'000'000;
constexpr std::int64_t kHardwareStallThresholdNs = 10'000'000;

std::int64_t ToNs(double seconds) { return std::llround(seconds * static_cast<double>(kNsPerSecond)); }

// Sleeps to an absolute time, so a retry after a signal does not lengthen the wait. The value is
// split for timespec: 2,500,000,000 ns becomes 2 s and 500,000,000 ns.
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
    Stream(int sampleRate, int channelCount, const RunClock& runClock, bool soundServer)
        : player(sampleRate, runClock, kPrimingNs,
                 soundServer ? kServerNudgeThresholdNs : kHardwareNudgeThresholdNs,
                 soundServer ? kServerStallThresholdNs : kHardwareStallThresholdNs),
          channels(channelCount) {}

    PaStream* pa = nullptr;
    TonePlayer player;
    int channels;
    std::int64_t reportedLatencyNs = 0;
    std::int64_t streamFrames = 0;  // callback only

    // Written from PortAudio's side and read by Finish on the program's thread, hence atomic.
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
    const std::int64_t now = RunClock::MonotonicNanoseconds();
    if ((flags & paOutputUnderflow) != 0) stream.underflows.fetch_add(1, std::memory_order_relaxed);

    // Hardware reports when this buffer reaches the converter; a sound server's plugin reports
    // "now", and then only the stream's nominal latency tells.
    std::int64_t latencyNs = stream.reportedLatencyNs;
    // Only a lead of more than half a millisecond counts as a real report. With a DAC time 0.0107
    // s after currentTime the latency becomes 10,700,000 ns; with equal times the nominal one
    // stays.
    if (timeInfo != nullptr && timeInfo->outputBufferDacTime > timeInfo->currentTime + 0.0005) {
        latencyNs = ToNs(timeInfo->outputBufferDacTime - timeInfo->currentTime);
    }
    stream.player.Render(static_cast<float*>(output), static_cast<int>(frameCount), stream.channels,
                         stream.streamFrames, now + latencyNs);
    // Advanced after rendering, so Render gets the stream position of the buffer's first frame:
    // with 256-frame buffers, 0, then 256, then 512.
    stream.streamFrames += static_cast<std::int64_t>(frameCount);
    stream.callbacks.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t spent = RunClock::MonotonicNanoseconds() - now;
    // A separate load and store suffice for this maximum because only the callback writes it.
    if (spent > stream.worstCallbackNs.load(std::memory_order_relaxed)) {
        stream.worstCallbackNs.store(spent, std::memory_order_relaxed);
    }
    return paContinue;
}

// The release store pairs with the acquire load in Finish. PortAudio also calls this after an
// ordinary stop, but by then Finish has left its loop and no longer looks at the flag.
void StreamEnded(void* userData) {
    static_cast<PortAudioToneOutput::Stream*>(userData)->ended.store(true, std::memory_order_release);
}

}  // namespace

PortAudioToneOutput::PortAudioToneOutput(const RunClock& runClock) : runClock_(runClock) {
    const std::int64_t openedFrom = RunClock::MonotonicNanoseconds();
    Open();
    figures_.openMs = static_cast<double>(RunClock::MonotonicNanoseconds() - openedFrom) / 1e6;
}

PortAudioToneOutput::~PortAudioToneOutput() { Finish(RunClock::MonotonicNanoseconds() + kFinishBoundNs); }

// Keeps the first reason only, so a later consequence cannot hide the original cause.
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
    // Set only after a successful Pa_Initialize, because Pa_Terminate must be paired with one;
    // Finish relies on it even when a later step of the opening fails.
    paInitialised_ = true;
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) {
        Fail("no hay ningún dispositivo de sonido");
        return;
    }
    const PaDeviceInfo& info = *Pa_GetDeviceInfo(device);
    const StreamChoice choice = ChooseStream(device);
    figures_.device = info.name;

    // Held locally until the stream runs: an early return destroys it and leaves stream_ null.
    auto stream = std::make_unique<Stream>(static_cast<int>(choice.sampleRate), choice.channels, runClock_,
                                           choice.soundServer);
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
    // Must be set before the stream starts, since the callback reads this plain field on another
    // thread.
    stream->reportedLatencyNs = ToNs(streamInfo->outputLatency);
    Pa_SetStreamFinishedCallback(stream->pa, &StreamEnded);
    // A busy machine must not starve the callback (where allowed; otherwise it runs as it is).
    if (Pa_GetHostApiInfo(info.hostApi)->type == paALSA) PaAlsa_EnableRealtimeScheduling(stream->pa, 1);

    figures_.client = "portaudio";
    figures_.sampleRate = static_cast<int>(choice.sampleRate);
    figures_.deviceDelayMs = streamInfo->outputLatency * 1000.0;

    const PaError startError = Pa_StartStream(stream->pa);
    if (startError != paNoError) {
        // Closed before returning, because the return destroys the Stream that the callback was
        // given.
        Pa_CloseStream(stream->pa);
        Fail(Reason("no se pudo poner en marcha el dispositivo de sonido \"" + figures_.device + "\"",
                    startError));
        return;
    }
    figures_.playing = true;
    // Callbacks may already be running here. Moving the unique_ptr leaves the Stream at the same
    // address, so their userData stays valid.
    stream_ = std::move(stream);
}

void PortAudioToneOutput::ToneScheduled(const ScheduledTone& tone) {
    toneAsked_ = true;
    // Kept even without a stream, since Finish then sleeps until the last tone would have ended.
    // The maximum covers a tone that ends before an earlier one does.
    lastEnd_ = std::max(lastEnd_, tone.end);
    if (stream_ != nullptr && !finished_) stream_->player.Push(tone);
}

// Without a running stream a tone counts as heard at its scheduled start, so callers get an answer
// at once instead of an empty one.
std::optional<PitInstant> PortAudioToneOutput::HeardAt(const ScheduledTone& tone) {
    if (stream_ == nullptr || finished_) return tone.start;
    return stream_->player.HeardAt(tone);
}

// Takes effect once; the destructor's later call returns at once. With a stream it polls every 2
// ms until the tones have played out, the deadline passes or the device is lost.
void PortAudioToneOutput::Finish(std::int64_t deadlineNs) {
    if (finished_) return;
    finished_ = true;
    if (stream_ == nullptr) {
        SleepUntil(std::min(runClock_.MonotonicAt(lastEnd_), deadlineNs));
    } else {
        Stream& stream = *stream_;
        bool lost = false;
        for (;;) {
            const std::int64_t now = RunClock::MonotonicNanoseconds();
            // Loss is checked before playing out. If the last render was 1.2 s ago, the 1 s bound
            // is exceeded and the loop ends without waiting for the deadline.
            if (stream.ended.load(std::memory_order_acquire) ||
                now - runClock_.MonotonicAt(stream.player.LastRenderAt()) > kStallNs) {
                lost = true;
                break;
            }
            if (stream.player.PlayedOut(runClock_.InstantAt(now)) || now >= deadlineNs) break;
            SleepUntil(std::min(now + kFinishPollNs, deadlineNs));
        }
        if (lost) {
            if (toneAsked_) Fail("se perdió el dispositivo de sonido");
            // Aborting discards the pending buffers, whereas Pa_StopStream below waits until they
            // have been played.
            Pa_AbortStream(stream.pa);
        } else {
            Pa_StopStream(stream.pa);
        }
        Pa_CloseStream(stream.pa);

        // Read after closing, when no callback can change the counters any more.
        AddPlayerFigures(stream.player.GetCounters(), figures_);
        figures_.playing = true;
        figures_.callbacks = stream.callbacks.load();
        figures_.underflows = stream.underflows.load();
        figures_.worstCallbackMs = static_cast<double>(stream.worstCallbackNs.load()) / 1e6;
    }
    if (paInitialised_) Pa_Terminate();
    paInitialised_ = false;
}

// Stays empty when no tone was asked for, so a run without sound does not report a missing device.
std::string PortAudioToneOutput::ClosingLine() const {
    if (failure_.empty() || !toneAsked_) return {};
    return "no se pudieron reproducir los tonos: " + failure_;
}

}  // namespace zelvoria
