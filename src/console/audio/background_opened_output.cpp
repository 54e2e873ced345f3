#include "console/audio/background_opened_output.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "console/audio/monotonic_sleep.hpp"
#include "console/native/watched_signals.hpp"

namespace zelvoria {

namespace {

constexpr const char* kNoAnswerInTime = "el dispositivo de sonido no respondió a tiempo";
constexpr const char* kStoppedAnswering = "el servidor de sonido dejó de responder";
constexpr const char* kNoMemory = kNoMemoryForSound;
constexpr const char* kNoThread = "no se pudo abrir el dispositivo de sonido";

}  // namespace

struct BackgroundOpenedOutput::Shared {
    std::mutex mutex;
    std::condition_variable opened;
    bool openingEnded = false;
    std::unique_ptr<SoundOutput> output;  // set once, by the opening thread
    const char* noOutput = kNoMemory;     // why there is none, once the opening has ended without one
    std::vector<ScheduledTone> early;     // tones queued before the device was open
};

BackgroundOpenedOutput::BackgroundOpenedOutput(const RunClock& runClock, Opener open,
                                               std::shared_ptr<const WakeSignal> decided)
    : runClock_(runClock),
      open_(std::move(open)),
      decided_(std::move(decided)),
      shared_(std::make_shared<Shared>()) {
    shared_->early.reserve(16);
}

void BackgroundOpenedOutput::StartOpening(std::unique_ptr<SoundOutput> previous) {
    openingStarted_ = true;
    // The opening thread, and every thread a sound library starts from it (its loops, a writer),
    // leave the signals the terminal watches to this thread.
    const LogicThreadSignalsBlocked blocked;
    try {
        // The thread holds the shared state, so an opening left behind at exit touches nothing freed.
        std::thread([shared = shared_, open = open_, decided = decided_, previous = std::move(previous)]() mutable {
            // A lost output ends at once (its server is gone) and is closed here, off the logic
            // thread.
            if (previous) {
                previous->Finish(RunClock::MonotonicNanoseconds());
                previous.reset();
            }
            std::unique_ptr<SoundOutput> output;
            const char* noOutput = nullptr;
            // Short of memory or threads (a tight `ulimit -v`), the run goes on in silence.
            try {
                output = open(decided);
            } catch (const std::bad_alloc&) {
                noOutput = kNoMemory;
            } catch (const std::system_error&) {
                noOutput = kNoThread;
            }
            const std::lock_guard lock(shared->mutex);
            if (noOutput != nullptr) shared->noOutput = noOutput;
            // Under the lock this thread is, for a moment, the only one handing tones over.
            if (output) {
                for (const ScheduledTone& early : shared->early) output->ToneScheduled(early);
            }
            shared->early.clear();
            shared->output = std::move(output);
            shared->openingEnded = true;
            shared->opened.notify_all();
            decided->Raise();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to open with: the run goes on in silence.
        shared_->noOutput = kNoThread;
        shared_->openingEnded = true;
    } catch (const std::bad_alloc&) {
        shared_->openingEnded = true;
    }
}

BackgroundOpenedOutput::~BackgroundOpenedOutput() { Finish(RunClock::MonotonicNanoseconds()); }

bool BackgroundOpenedOutput::NeedsReopening() {
    if (!shared_->openingEnded || !shared_->output) return false;
    if (shared_->output->Lost()) {
        interrupted_ = true;
        return true;
    }
    // After a loss the chain may have found nothing yet (the server restarting): it is tried again.
    return interrupted_ && !shared_->output->Plays();
}

void BackgroundOpenedOutput::ToneScheduled(const ScheduledTone& tone) {
    if (finished_) return;
    const bool newStretch = !toneAsked_ || tone.start != lastEnd_;
    toneAsked_ = true;
    lastEnd_ = std::max(lastEnd_, tone.end);
    if (givenUp_) return;
    // The sound system is opened only now, so a run that plays no tone never touches it.
    if (!openingStarted_) StartOpening(nullptr);
    std::unique_lock lock(shared_->mutex);
    if (newStretch && NeedsReopening()) {
        std::unique_ptr<SoundOutput> lost = std::move(shared_->output);
        shared_->openingEnded = false;
        shared_->early.push_back(tone);
        lock.unlock();
        StartOpening(std::move(lost));
        return;
    }
    if (shared_->openingEnded) {
        if (shared_->output) shared_->output->ToneScheduled(tone);
    } else {
        shared_->early.push_back(tone);
    }
}

std::optional<ToneHearing> BackgroundOpenedOutput::HearingOf(const ScheduledTone& first) {
    if (finished_ || givenUp_) return ToneHearing{};
    bool opened = false;
    {
        const std::lock_guard lock(shared_->mutex);
        opened = shared_->openingEnded;
        if (opened && !shared_->output) {
            givenUp_ = true;
            if (cause_.empty()) cause_ = shared_->noOutput;
            return ToneHearing{};
        }
        if (opened) {
            if (const std::optional<ToneHearing> hearing = shared_->output->HearingOf(first)) return hearing;
        }
    }
    if (runClock_.Now() - first.start < kHearingDecisionBound) return std::nullopt;
    GiveUpBecause(opened ? kStoppedAnswering : kNoAnswerInTime);
    return ToneHearing{};
}

void BackgroundOpenedOutput::GiveUp() { GiveUpBecause(kStoppedAnswering); }

void BackgroundOpenedOutput::GiveUpBecause(std::string cause) {
    if (givenUp_) return;
    givenUp_ = true;
    if (cause_.empty()) cause_ = std::move(cause);
    const std::lock_guard lock(shared_->mutex);
    if (shared_->output) shared_->output->GiveUp();
}

void BackgroundOpenedOutput::Finish(std::int64_t deadlineNs) {
    if (finished_) return;
    finished_ = true;
    if (!openingStarted_) return;
    std::unique_lock lock(shared_->mutex);
    const bool ended = givenUp_ ? shared_->openingEnded : shared_->opened.wait_until(lock,
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadlineNs)),
        [&] { return shared_->openingEnded; });
    if (!ended || givenUp_ || !shared_->output) {
        lock.unlock();
        // Without a device the run still lasts until its last tone would have ended.
        SleepUntilMonotonic(std::min(runClock_.MonotonicAt(lastEnd_), deadlineNs));
        if (!ended && cause_.empty()) cause_ = kNoAnswerInTime;
        if (ended && !shared_->output && cause_.empty()) cause_ = interrupted_ ? kDeviceLost : shared_->noOutput;
        if (ended && shared_->output) {
            shared_->output->Finish(deadlineNs);
            figures_ = shared_->output->Figures();
        }
        return;
    }
    SoundOutput& output = *shared_->output;
    lock.unlock();
    output.Finish(deadlineNs);
    // Lost, looked for again and not found: the device was lost, whatever the last client says.
    if (cause_.empty() && interrupted_ && !output.Plays()) cause_ = kDeviceLost;
    if (cause_.empty()) cause_ = output.FailureCause();
    figures_ = output.Figures();
}

std::string BackgroundOpenedOutput::FailureCause() const { return toneAsked_ ? cause_ : std::string{}; }

std::string BackgroundOpenedOutput::ClosingLine() const {
    // Found again and playing to the end: the tones of the gap were the only ones lost.
    if (interrupted_ && cause_.empty()) return kSoundInterruptedLine;
    return SoundOutput::ClosingLine();
}

SoundFigures BackgroundOpenedOutput::Figures() const { return figures_; }

}  // namespace zelvoria
