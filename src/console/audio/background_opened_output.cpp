#include "console/audio/background_opened_output.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "console/audio/monotonic_sleep.hpp"
#include "console/audio/silent_output.hpp"
#include "console/watched_signals.hpp"

namespace zelvoria {

namespace {

// A tone waits this long for the device to open before the run gives up on sound.
constexpr std::int64_t kOpenBoundNs = 1'000'000'000;
constexpr const char* kNotInTime = "el dispositivo de sonido no respondió a tiempo";

}  // namespace

struct BackgroundOpenedOutput::Shared {
    std::mutex mutex;
    std::condition_variable opened;
    bool openingEnded = false;
    std::unique_ptr<SoundOutput> output;  // set once, by the opening thread
    std::vector<ScheduledTone> early;     // tones queued before the device was open
};

BackgroundOpenedOutput::BackgroundOpenedOutput(const RunClock& runClock, Opener open)
    : runClock_(runClock), open_(std::move(open)), shared_(std::make_shared<Shared>()) {
    shared_->early.reserve(16);
}

void BackgroundOpenedOutput::StartOpening() {
    openingStarted_ = true;
    // The opening thread, and every thread a sound library starts from it (its loops, a writer),
    // leave the signals the terminal watches to this thread.
    const LogicThreadSignalsBlocked blocked;
    try {
        // The thread holds the shared state, so an opening left behind at exit touches nothing freed.
        std::thread([shared = shared_, open = std::move(open_)] {
            std::unique_ptr<SoundOutput> output = open();
            const std::lock_guard lock(shared->mutex);
            // Under the lock this thread is, for a moment, the only one handing tones over.
            for (const ScheduledTone& tone : shared->early) output->ToneScheduled(tone);
            shared->early.clear();
            shared->output = std::move(output);
            shared->openingEnded = true;
            shared->opened.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to open with: the run goes on in silence.
        auto silent = std::make_unique<SilentOutput>(runClock_, "no se pudo abrir el dispositivo de sonido");
        for (const ScheduledTone& tone : shared_->early) silent->ToneScheduled(tone);
        shared_->early.clear();
        shared_->output = std::move(silent);
        shared_->openingEnded = true;
    }
}

BackgroundOpenedOutput::~BackgroundOpenedOutput() { Finish(RunClock::MonotonicNanoseconds()); }

void BackgroundOpenedOutput::ToneScheduled(const ScheduledTone& tone) {
    if (finished_) return;
    lastEnd_ = std::max(lastEnd_, tone.end);
    if (givenUp_) return;
    if (!openingStarted_) {
        // The sound system is opened only now, so a run that plays no tone never touches it.
        firstToneNs_ = RunClock::MonotonicNanoseconds();
        toneAsked_ = true;
        shared_->early.push_back(tone);
        StartOpening();
        return;
    }
    const std::lock_guard lock(shared_->mutex);
    if (shared_->openingEnded) {
        shared_->output->ToneScheduled(tone);
        toneAsked_ = true;
        return;
    }
    toneAsked_ = true;
    shared_->early.push_back(tone);
}

std::optional<PitInstant> BackgroundOpenedOutput::HeardAt(const ScheduledTone& tone) {
    if (finished_ || givenUp_ || !openingStarted_) return tone.start;
    {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->openingEnded) return shared_->output->HeardAt(tone);
    }
    if (RunClock::MonotonicNanoseconds() - firstToneNs_ < kOpenBoundNs) return std::nullopt;
    givenUp_ = true;
    closingLine_ = TonesNotPlayedLine(kNotInTime);
    return tone.start;
}

void BackgroundOpenedOutput::Finish(std::int64_t deadlineNs) {
    if (finished_) return;
    finished_ = true;
    if (!openingStarted_) return;  // no tone was asked for
    std::unique_lock lock(shared_->mutex);
    const bool ended = givenUp_ ? shared_->openingEnded : shared_->opened.wait_until(lock,
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadlineNs)),
        [&] { return shared_->openingEnded; });
    if (!ended || givenUp_) {
        lock.unlock();
        // Without a device the run still lasts until its last tone would have ended.
        SleepUntilMonotonic(std::min(runClock_.MonotonicAt(lastEnd_), deadlineNs));
        if (!ended && toneAsked_ && closingLine_.empty()) {
            closingLine_ = TonesNotPlayedLine(kNotInTime);
        }
        return;
    }
    SoundOutput& output = *shared_->output;
    lock.unlock();
    output.Finish(deadlineNs);
    if (closingLine_.empty()) closingLine_ = output.ClosingLine();
    figures_ = output.Figures();
}

std::string BackgroundOpenedOutput::ClosingLine() const { return closingLine_; }

SoundFigures BackgroundOpenedOutput::Figures() const { return figures_; }

}  // namespace zelvoria
