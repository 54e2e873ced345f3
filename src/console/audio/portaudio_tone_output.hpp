#pragma once
// The tone timeline played on the default sound device through PortAudio.
//
// Construction opens and starts one output stream. The stream's callback renders, for each
// buffer, what the timeline says for the moment those samples reach the speaker, less one constant
// delay, so every tone starts that fixed time after its scheduled start whatever the device's
// buffering does. The program's thread only hands tones over (ToneScheduled never blocks) and
// never waits on the device; without a device, or when it is lost, everything goes on silently
// with the same timing and ClosingLine() says why.
//
// Timeline zero: the timeline counts from the platform's creation, measured on CLOCK_MONOTONIC.
// The constructor takes that moment as CLOCK_MONOTONIC in nanoseconds (what the terminal
// platform reads when it is created), which is how stream frames are matched to timeline instants.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "console/tone_sink.hpp"

namespace zelvoria {

class PortAudioToneOutput final : public ToneSink {
public:
    // What was opened and how it went; for tests and benchmarks.
    struct Figures {
        bool playing = false;        // a stream was opened and ran
        std::string device;
        bool soundServer = false;
        int sampleRate = 0;
        int channels = 0;
        unsigned long framesPerBuffer = 0;
        double outputLatencyMs = 0;  // as the stream reports it
        double delayMs = 0;          // scheduled start to speaker, the same for every tone
        std::int64_t callbacks = 0;
        std::int64_t underflows = 0;  // buffers the device reported as late
        std::int64_t nudges = 0;      // one-frame corrections of the frame-to-timeline mapping
        std::int64_t reanchors = 0;   // re-anchorings of that mapping after a stall
        double worstClockErrorMs = 0;
        double worstCallbackMs = 0;   // longest time spent in one callback
        std::int64_t tonesDropped = 0;
        std::int64_t lateTones = 0;   // tones whose first frames had been rendered before they came
    };

    explicit PortAudioToneOutput(std::int64_t monotonicNsAtZero);
    ~PortAudioToneOutput() override;
    PortAudioToneOutput(const PortAudioToneOutput&) = delete;
    PortAudioToneOutput& operator=(const PortAudioToneOutput&) = delete;

    void ToneScheduled(const ScheduledTone& tone) override;

    // Returns once the last tone scheduled has left the device, keeping the stream running
    // silently until then, and closes the sound system; with no sound, once the timeline's last
    // tone has ended. Later calls return at once.
    void Finish();

    // After Finish(): empty when every tone could be played, otherwise one line for standard
    // error ("no se pudieron reproducir los tonos: ..."), to be printed once the terminal has been
    // given back.
    std::string ClosingLine() const;

    Figures GetFigures() const;

    // CLOCK_MONOTONIC now, in nanoseconds.
    static std::int64_t MonotonicNs();

    // Everything the audio callback touches; defined with the callback.
    struct Stream;

private:
    void Open();
    void Fail(std::string reason);

    std::int64_t zeroNs_;
    std::unique_ptr<Stream> stream_;
    bool paInitialised_ = false;
    bool finished_ = false;
    std::string failure_;
    PitInstant lastEnd_{};
    std::int64_t tonesDropped_ = 0;
    Figures figures_;
};

}  // namespace zelvoria
