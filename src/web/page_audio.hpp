#pragma once
// The page's Web Audio context as the web sound's AudioPort; it says under the screen when a tone
// finds no running context.

#include <string>

#include "web/audio_port.hpp"
#include "web/page_bridge.hpp"
#include "web/page_texts.hpp"

namespace zelvoria {

class PageAudio final : public AudioPort {
public:
    AudioState State() override {
        const AudioState state = page::ReadAudioState();
        if (state == AudioState::Unavailable && !silenceShown_) {
            silenceShown_ = true;
            page::ShowStatus(std::string(kSilentLine));
        }
        return state;
    }
    double NowMs() override { return page::NowMs(); }
    std::optional<AudioTimes> Times() override { return page::ReadAudioTimes(); }
    void Sleep() override { page::SleepAudio(); }
    void Wake() override { page::WakeAudio(); }
    void Play(const float* samples, int frames, std::int64_t firstFrame) override {
        page::PlayAudio(samples, frames, static_cast<double>(firstFrame));
    }
    void NoteHeardAt(double pageMs) override { page::NoteHeardAt(pageMs); }

private:
    bool silenceShown_ = false;
};

}  // namespace zelvoria
