#include "console/audio/alsa_output.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <thread>
#include <vector>

#include "console/audio/alsa_device.hpp"
#include "console/audio/alsa_library.hpp"
#include "console/audio/monotonic_sleep.hpp"
#include "console/audio/player_figures.hpp"
#include "console/audio/real_time_priority.hpp"
#include "console/audio/report_thresholds.hpp"
#include "console/audio/sound_bounds.hpp"
#include "console/sound/tone_player.hpp"

namespace zelvoria {

namespace {

ZELVORIA_ALSA_FUNCTIONS(ZELVORIA_ALSA_LOADED)

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
// The first reports after a start may run ahead of the device while its 20 ms buffer fills.
constexpr std::int64_t kPrimingNs = 50'000'000;
// Bounds on every wait of the writer, so a stop is seen even if a wake-up were lost.
constexpr int kRoomWaitMs = 100;
constexpr int kAsleepWaitMs = 2000;
// After a start, the device must have taken frames at its own pace this many times before its
// status is trusted: the pulse plugin reports the delay of a stream that its server has not begun
// to play yet (a few ms off after a pause, 30 ms on the first start) until the server has pulled
// from it twice.
constexpr int kSettlingWaits = 2;
// A status time stamp older than this does not describe the period about to be written.
constexpr std::int64_t kFreshStampNs = 2'000'000;
// Errors in a row, other than an underrun or a suspend, after which the device is given up.
constexpr int kErrorsBeforeLost = 5;
// While tones are left, no period written for this long: the device stopped answering.
constexpr std::int64_t kStallNs = 1'000'000'000;
constexpr std::int64_t kFinishPollNs = 2'000'000;
// Dropping and closing a device that answers takes milliseconds; one that does not is left.
constexpr std::int64_t kCloseBoundNs = 200'000'000;
constexpr std::int64_t kStartPollNs = 1'000'000;
constexpr std::size_t kMostDescriptors = 8;
// Opens every reason why this client could not be used.
constexpr const char* kClientName = "ALSA: ";

ReportThresholds ReportsOf(snd_pcm_t* pcm) {
    return snd_pcm_type(pcm) == SND_PCM_TYPE_IOPLUG ? kServerReports : kHardwareReports;
}

std::int64_t FramesToNs(std::int64_t frames, int rate) { return frames * kNsPerSecond / rate; }

}  // namespace

struct AlsaOutput::Writer {
    Writer(const AlsaDevice& opened, const RunClock& runClock, std::shared_ptr<const WakeSignal> decided)
        : device(opened),
          clock(runClock),
          // An external plugin (pulse, jack) stands for a sound server; dmix and hw are the kernel's.
          player(opened.rate, clock, kPrimingNs, ReportsOf(opened.pcm).nudgeNs, ReportsOf(opened.pcm).stallNs,
                 std::move(decided)),
          wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
        // Room for the longest period of any buffer size (twice it, for a device's nearest
        // period), so that a larger buffer asks for no allocation on this thread.
        const auto most = static_cast<std::size_t>(2 * kAlsaLongestPeriodFrames * std::max(opened.rate, 48000) /
                                                   48000 * opened.channels);
        samples.reserve(most);
        shorts.reserve(opened.floatSamples ? 0 : most);
        silence.reserve(most * sizeof(float));
        SizeBuffers();
        snd_pcm_status_malloc(&status);
        const int count = snd_pcm_poll_descriptors_count(device.pcm);
        fdCount = static_cast<unsigned>(std::clamp(count, 0, static_cast<int>(kMostDescriptors)));
    }
    ~Writer() {
        if (wakeFd >= 0) close(wakeFd);
        snd_pcm_status_free(status);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Run();
    // The period's buffers, for the device's period, within what was reserved.
    void SizeBuffers() {
        const auto values = static_cast<std::size_t>(device.periodFrames * device.channels);
        samples.resize(values);
        shorts.resize(device.floatSamples ? 0 : values);
        silence.resize(values * (device.floatSamples ? sizeof(float) : sizeof(std::int16_t)));
    }
    // After the device ran dry, at the next wake: its next larger buffer (false: given up).
    bool GrowBuffer();
    void Wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
    }

    // The writer's loop and its steps; writer thread only.
    void SleepWhileQuiet();
    bool WaitForRoom();
    bool PaceByClock();
    bool WritePeriod();
    bool WriteFrames(const void* frames, int count);
    bool Recover(int error);
    void StartAgain();
    void Lose() { player.MarkLost(); }

    AlsaDevice device;
    const RunClock clock;  // a copy: a writer left behind at exit needs nothing of its owner
    TonePlayer player;
    const int wakeFd;
    std::vector<float> samples;
    std::vector<std::int16_t> shorts;
    std::vector<unsigned char> silence;
    std::array<pollfd, kMostDescriptors> fds{};
    unsigned fdCount = 0;
    snd_pcm_status_t* status = nullptr;

    std::int64_t streamFrame = 0;
    // Pacing for a device that never makes the writer wait: frames written since the anchor.
    std::int64_t paceAnchorNs = 0;
    std::int64_t paceFrames = 0;
    int errorsInRow = 0;
    int settlingWaits = 0;
    bool ranDry = false;  // an underrun since the last wake

    std::atomic<bool> stop{false};
    std::atomic<bool> started{false};  // the PCM has run: the output counts
    std::atomic<bool> asleep{false};
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> lastWriteNs{0};
    std::atomic<std::int64_t> periods{0};
    std::atomic<std::int64_t> underflows{0};
    std::atomic<std::int64_t> pauses{0};
    std::atomic<std::int64_t> worstPeriodNs{0};
    std::atomic<std::int64_t> deviceDelayNs{0};
};

void AlsaOutput::Writer::Run() {
    // A busy machine must not starve the device.
    AskRealTimeForThisThread();

    StartAgain();
    while (!stop.load(std::memory_order_acquire) && !player.Lost()) {
        if (player.QuietFor(clock.Now(), kQuietBeforePause)) {
            SleepWhileQuiet();
            continue;
        }
        const snd_pcm_sframes_t avail = snd_pcm_avail_update(device.pcm);
        if (avail < 0) {
            if (!Recover(static_cast<int>(avail))) Lose();
            continue;
        }
        if (avail < device.periodFrames) {
            if (!WaitForRoom()) Lose();
            continue;
        }
        if (PaceByClock() && settlingWaits > 0) --settlingWaits;
        // Silence until the device's reports can be trusted: the first period rendered anchors
        // the stream's clock.
        const bool written = settlingWaits > 0 ? WriteFrames(silence.data(), device.periodFrames) : WritePeriod();
        if (!written) Lose();
    }
    // Drop, not drain: a drain waits on the device, which may be the thing that hangs.
    snd_pcm_drop(device.pcm);
    snd_pcm_close(device.pcm);
    done.store(true, std::memory_order_release);
}

void AlsaOutput::Writer::SleepWhileQuiet() {
    snd_pcm_drop(device.pcm);
    pauses.fetch_add(1, std::memory_order_relaxed);
    asleep.store(true, std::memory_order_release);
    pollfd wake{wakeFd, POLLIN, 0};
    while (!stop.load(std::memory_order_acquire)) {
        // Emptied before the test, so a tone handed over after it leaves the descriptor readable.
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(wakeFd, &count, sizeof count);
        if (!player.QuietFor(clock.Now(), kQuietBeforePause)) break;
        poll(&wake, 1, kAsleepWaitMs);
    }
    asleep.store(false, std::memory_order_release);
    if (stop.load(std::memory_order_acquire)) return;
    if (BufferSizeAtWake(device.bufferSize, ranDry) != device.bufferSize) {
        if (!GrowBuffer()) {
            Lose();
            return;
        }
    } else if (const int error = snd_pcm_prepare(device.pcm); error < 0 && !Recover(error)) {
        Lose();
        return;
    }
    ranDry = false;
    StartAgain();
}

bool AlsaOutput::Writer::GrowBuffer() {
    const AlsaDevice before = device;
    if (SetBufferSize(device, device.bufferSize + 1) ||
        static_cast<std::size_t>(device.periodFrames * device.channels) > samples.capacity()) {
        // The device will not take it: back to the size it had.
        device = before;
        if (SetBufferSize(device, before.bufferSize)) return false;
    }
    SizeBuffers();
    return true;
}

// After a prepare: one period of silence starts the device (its start threshold); more follows
// until the device has settled, and the first period rendered after that anchors the stream anew.
void AlsaOutput::Writer::StartAgain() {
    player.Restart();
    paceAnchorNs = RunClock::MonotonicNanoseconds();
    paceFrames = 0;
    settlingWaits = kSettlingWaits;
    lastWriteNs.store(paceAnchorNs, std::memory_order_release);
    if (!WriteFrames(silence.data(), device.periodFrames)) Lose();
}

bool AlsaOutput::Writer::WaitForRoom() {
    const int count = snd_pcm_poll_descriptors(device.pcm, fds.data(), fdCount);
    if (count <= 0) return false;
    const int ready = poll(fds.data(), static_cast<nfds_t>(count), kRoomWaitMs);
    if (ready < 0) return errno == EINTR;
    if (ready > 0) {
        unsigned short events = 0;
        if (snd_pcm_poll_descriptors_revents(device.pcm, fds.data(), static_cast<unsigned>(count), &events) < 0) {
            return false;
        }
        if ((events & POLLNVAL) != 0) return false;
        if (settlingWaits > 0) --settlingWaits;
    }
    // A device that has taken nothing for so long has stopped answering (a server that hangs).
    const std::int64_t nowNs = RunClock::MonotonicNanoseconds();
    if (nowNs - lastWriteNs.load(std::memory_order_relaxed) > kStallNs) return false;
    // The device paces the writer: the clock's pacing starts over from what is queued now.
    const snd_pcm_sframes_t avail = snd_pcm_avail_update(device.pcm);
    paceAnchorNs = nowNs;
    paceFrames = avail >= 0 ? std::max<std::int64_t>(0, device.bufferFrames - avail) : 0;
    return true;
}

// Never more than a buffer ahead of real time, whatever the device accepts; true if it slept.
bool AlsaOutput::Writer::PaceByClock() {
    const std::int64_t dueNs = paceAnchorNs + FramesToNs(paceFrames - device.bufferFrames, device.rate);
    if (dueNs <= RunClock::MonotonicNanoseconds()) return false;
    SleepUntilMonotonic(dueNs);
    return true;
}

bool AlsaOutput::Writer::WritePeriod() {
    const std::int64_t nowNs = RunClock::MonotonicNanoseconds();
    std::int64_t stampNs = nowNs;
    snd_pcm_sframes_t delay = 0;
    bool running = false;
    if (snd_pcm_status(device.pcm, status) == 0) {
        snd_htimestamp_t stamp{};
        snd_pcm_status_get_htstamp(status, &stamp);
        const std::int64_t reportedNs = static_cast<std::int64_t>(stamp.tv_sec) * kNsPerSecond + stamp.tv_nsec;
        if (reportedNs > 0 && reportedNs <= nowNs) stampNs = reportedNs;
        delay = std::max<snd_pcm_sframes_t>(0, snd_pcm_status_get_delay(status));
        running = snd_pcm_status_get_state(status) == SND_PCM_STATE_RUNNING;
    }
    // The period's first frame follows every frame queued ahead of it; on a device that takes
    // frames faster than it plays them (and reports no delay), it is heard when the clock's
    // pacing lets it be due.
    const std::int64_t delayNs = FramesToNs(delay, device.rate);
    const std::int64_t speakerNs = std::max(stampNs + delayNs, paceAnchorNs + FramesToNs(paceFrames, device.rate));
    deviceDelayNs.store(speakerNs - nowNs, std::memory_order_relaxed);
    const bool fresh = running && nowNs - stampNs < kFreshStampNs;
    player.Render(samples.data(), device.periodFrames, device.channels, streamFrame, speakerNs, fresh);
    const void* frames = samples.data();
    if (!device.floatSamples) {
        std::transform(samples.begin(), samples.end(), shorts.begin(), [](float sample) {
            return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        });
        frames = shorts.data();
    }
    if (!WriteFrames(frames, device.periodFrames)) return false;
    streamFrame += device.periodFrames;
    periods.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t spent = RunClock::MonotonicNanoseconds() - nowNs;
    if (spent > worstPeriodNs.load(std::memory_order_relaxed)) worstPeriodNs.store(spent, std::memory_order_relaxed);
    return true;
}

// Writes `count` frames whole; false when the device is to be given up.
bool AlsaOutput::Writer::WriteFrames(const void* frames, int count) {
    const auto* bytes = static_cast<const unsigned char*>(frames);
    const std::size_t frameBytes =
        static_cast<std::size_t>(device.channels) * (device.floatSamples ? sizeof(float) : sizeof(std::int16_t));
    int left = count;
    while (left > 0 && !stop.load(std::memory_order_acquire)) {
        const snd_pcm_sframes_t written =
            snd_pcm_writei(device.pcm, bytes, static_cast<snd_pcm_uframes_t>(left));
        if (written == -EAGAIN) {
            if (!WaitForRoom()) return false;
            continue;
        }
        if (written < 0) return Recover(static_cast<int>(written));
        errorsInRow = 0;
        left -= static_cast<int>(written);
        bytes += static_cast<std::size_t>(written) * frameBytes;
    }
    paceFrames += count - left;
    lastWriteNs.store(RunClock::MonotonicNanoseconds(), std::memory_order_release);
    if (!started.load(std::memory_order_relaxed) && snd_pcm_status(device.pcm, status) == 0 &&
        snd_pcm_status_get_state(status) == SND_PCM_STATE_RUNNING) {
        started.store(true, std::memory_order_release);
    }
    return true;
}

// An underrun or a suspend starts the stream again (the player anchors it afresh); a device that
// is gone, or that keeps failing, is given up.
bool AlsaOutput::Writer::Recover(int error) {
    if (error == -ENODEV || error == -EBADFD || ++errorsInRow > kErrorsBeforeLost) return false;
    if (error == -EPIPE) {
        underflows.fetch_add(1, std::memory_order_relaxed);
        ranDry = true;
    }
    if (error == -ESTRPIPE) {
        for (int tries = 0; tries < 100 && (error = snd_pcm_resume(device.pcm)) == -EAGAIN; ++tries) {
            SleepUntilMonotonic(RunClock::MonotonicNanoseconds() + 10'000'000);
        }
        if (error == 0) return true;
    }
    if (snd_pcm_prepare(device.pcm) < 0) return false;
    StartAgain();
    return !player.Lost();
}

std::unique_ptr<AlsaOutput> AlsaOutput::Open(const RunClock& runClock, std::shared_ptr<const WakeSignal> decided,
                                             std::string& whyNot) {
    const std::int64_t openedFrom = RunClock::MonotonicNanoseconds();
    const std::optional<AlsaDevice> device = LoadAlsaLibrary(whyNot) ? OpenDefaultPcm(whyNot) : std::nullopt;
    if (!device) {
        whyNot = kClientName + whyNot;
        return nullptr;
    }
    auto writer = std::make_shared<Writer>(*device, runClock, std::move(decided));
    if (writer->wakeFd < 0 || writer->fdCount == 0) {
        snd_pcm_close(device->pcm);
        whyNot = std::string(kClientName) + "no se pudo esperar al dispositivo de sonido";
        return nullptr;
    }
    // The thread holds the writer too, so one left behind on a hung device touches nothing freed.
    std::thread([writer] { writer->Run(); }).detach();
    // The output counts once the PCM has started (the writer's first period starts it); one that
    // does not start within the chain's bound is stopped, and the chain goes on to silence.
    const std::int64_t startBy = openedFrom + kClientStartBoundNs;
    while (!writer->started.load(std::memory_order_acquire)) {
        const std::int64_t now = RunClock::MonotonicNanoseconds();
        if (writer->player.Lost() || writer->done.load(std::memory_order_acquire) || now >= startBy) {
            writer->stop.store(true, std::memory_order_release);
            writer->Wake();
            whyNot = std::string(kClientName) + "el dispositivo de sonido no arrancó";
            return nullptr;
        }
        SleepUntilMonotonic(std::min(now + kStartPollNs, startBy));
    }
    const double openMs = static_cast<double>(RunClock::MonotonicNanoseconds() - openedFrom) / 1e6;
    return std::make_unique<AlsaOutput>(runClock, std::move(writer), openMs);
}

AlsaOutput::AlsaOutput(const RunClock& runClock, std::shared_ptr<Writer> writer, double openMs)
    : runClock_(runClock), writer_(std::move(writer)) {
    figures_.client = "alsa";
    figures_.device = writer_->device.name;
    figures_.sampleRate = writer_->device.rate;
    figures_.openMs = openMs;
    figures_.playing = true;
}

AlsaOutput::~AlsaOutput() { Finish(RunClock::MonotonicNanoseconds() + kPlayOutBoundNs); }

void AlsaOutput::ToneScheduled(const ScheduledTone& tone) {
    toneAsked_ = true;
    if (finished_) return;
    writer_->player.Push(tone);
    writer_->Wake();
}

std::optional<ToneHearing> AlsaOutput::HearingOf(const ScheduledTone& first) {
    if (finished_) return ToneHearing{};
    return writer_->player.HearingOf(first);
}

void AlsaOutput::GiveUp() { writer_->player.MarkLost(); }

void AlsaOutput::Finish(std::int64_t deadlineNs) {
    if (finished_) return;
    finished_ = true;
    Writer& writer = *writer_;
    bool lost = false;
    for (;;) {
        const std::int64_t now = RunClock::MonotonicNanoseconds();
        const PitInstant instant = runClock_.InstantAt(now);
        if (writer.player.PlayedOut(instant)) break;
        const bool stalled = !writer.asleep.load(std::memory_order_acquire) &&
                             now - writer.lastWriteNs.load(std::memory_order_acquire) > kStallNs;
        if (writer.player.Lost() || writer.done.load(std::memory_order_acquire) || stalled) {
            lost = true;
            break;
        }
        if (now >= deadlineNs) break;
        SleepUntilMonotonic(std::min(now + kFinishPollNs, deadlineNs));
    }
    if (lost && toneAsked_ && failure_.empty()) failure_ = kDeviceLost;
    writer.stop.store(true, std::memory_order_release);
    writer.Wake();
    const std::int64_t closeBy = std::min(deadlineNs, RunClock::MonotonicNanoseconds() + kCloseBoundNs);
    while (!writer.done.load(std::memory_order_acquire)) {
        const std::int64_t now = RunClock::MonotonicNanoseconds();
        if (now >= closeBy) break;
        SleepUntilMonotonic(std::min(now + kFinishPollNs, closeBy));
    }
    // A writer still inside the device (a hung server behind a plugin) is left to it: it was
    // detached and holds its own share of everything it touches.
    CollectFigures();
}

void AlsaOutput::CollectFigures() {
    const Writer& writer = *writer_;
    figures_.callbacks = writer.periods.load();
    figures_.underflows = writer.underflows.load();
    figures_.pauses = writer.pauses.load();
    figures_.deviceDelayMs = static_cast<double>(writer.deviceDelayNs.load()) / 1e6;
    figures_.worstCallbackMs = static_cast<double>(writer.worstPeriodNs.load()) / 1e6;
    // The player's counters and the device's set-up belong to the writer thread: read only once it
    // has ended.
    if (!writer.done.load(std::memory_order_acquire)) return;
    AddPlayerFigures(figures_, writer.player.GetCounters());
    figures_.bufferMs = static_cast<double>(writer.device.bufferFrames) * 1e3 / writer.device.rate;
}

std::string AlsaOutput::FailureCause() const { return toneAsked_ ? failure_ : std::string{}; }

SoundFigures AlsaOutput::Figures() const { return figures_; }

}  // namespace zelvoria
