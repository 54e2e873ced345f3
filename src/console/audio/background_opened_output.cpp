#include "background_opened_output.hpp"

namespace zelvoria {

BackgroundOpenedOutput::BackgroundOpenedOutput(std::int64_t monotonicNsAtZero) {
    early_.reserve(16);
    opener_ = std::thread([this, monotonicNsAtZero] {
        auto output = std::make_unique<PortAudioToneOutput>(monotonicNsAtZero);
        const std::lock_guard lock(mutex_);
        // Under the lock this thread is, for a moment, the only one handing tones over.
        for (const ScheduledTone& tone : early_) output->ToneScheduled(tone);
        early_.clear();
        output_ = std::move(output);
    });
}

BackgroundOpenedOutput::~BackgroundOpenedOutput() { Finish(); }

void BackgroundOpenedOutput::ToneScheduled(const ScheduledTone& tone) {
    const std::lock_guard lock(mutex_);
    if (output_) {
        output_->ToneScheduled(tone);
    } else {
        early_.push_back(tone);
    }
}

void BackgroundOpenedOutput::Finish() {
    if (opener_.joinable()) opener_.join();
    const std::lock_guard lock(mutex_);
    if (output_) output_->Finish();
}

std::string BackgroundOpenedOutput::ClosingLine() {
    // A run ended by a signal asks without Finish: the device may still be opening.
    if (opener_.joinable()) opener_.join();
    const std::lock_guard lock(mutex_);
    return output_ ? output_->ClosingLine() : std::string{};
}

}  // namespace zelvoria
