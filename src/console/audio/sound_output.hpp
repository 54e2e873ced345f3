#pragma once
// A sound output as the program uses it: a tone sink that can be played out and closed within a
// bound, and that says afterwards whether the tones asked for could be played.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/tone_sink.hpp"

namespace zelvoria {

// What an output opened and how it went; for tests, benchmarks and the figures.
struct SoundFigures {
    bool playing = false;  // a stream was opened and ran
    std::string client;    // "pipewire", "pulseaudio", "alsa", ...
    std::string device;
    int sampleRate = 0;
    double openMs = 0;           // from the output's creation to the stream running
    double deviceDelayMs = 0;    // the last delay to the speaker the server reported
    std::int64_t callbacks = 0;
    std::int64_t underflows = 0;
    std::int64_t pauses = 0;     // times the stream was paused between tones
    std::int64_t stretches = 0;  // stretches placed
    std::int64_t wakes = 0;      // stretches moved later because the stream had to wake
    int lastHoldTicks = 0;
    int longestHoldTicks = 0;
    std::int64_t nudges = 0;     // one-frame corrections of the frame-to-clock mapping
    std::int64_t reanchors = 0;  // re-anchorings of that mapping after a stall
    std::int64_t replays = 0;    // buffers the device cut short, their rest played again
    std::int64_t pathChanges = 0;  // graph rate, driver or sink changes followed without a jump
    double worstClockErrorMs = 0;
    double worstCallbackMs = 0;  // longest time spent in one callback
    double bufferMs = 0;         // what the client kept queued at the end
    std::int64_t tonesDropped = 0;
    std::int64_t lateTones = 0;
};

// The cause for an output that played and then lost its device (its server gone, say).
inline constexpr const char* kDeviceLost = "se perdió el dispositivo de sonido";
// The cause for an output whose server went away before it had played anything.
inline constexpr const char* kGoneBeforePlaying = "el servidor de sonido se cerró antes de que sonara nada";

// The cause when there was no memory for the sound system.
inline constexpr const char* kNoMemoryForSound = "no hay memoria suficiente para el sonido";

// The closing line of an output whose tones could not be played, for `cause`.
inline std::string TonesNotPlayedLine(std::string_view cause) {
    return "no se pudieron reproducir los tonos: " + std::string(cause);
}

// The closing line of a run whose device was lost and found again: some tones went unheard.
inline constexpr const char* kSoundInterruptedLine =
    "el sonido se interrumpió: se perdió el dispositivo de sonido y volvió más tarde";

class SoundOutput : public ToneSink {
public:
    // Lets every tone handed over be heard to its end, then closes the sound system; returns by
    // CLOCK_MONOTONIC `deadlineNs` at the latest whatever the sound system does (a server that
    // stopped answering is left behind). Later calls return at once.
    virtual void Finish(std::int64_t deadlineNs) = 0;
    // The output left a tone undecided past kHearingDecisionBound: it hands nothing more to the
    // device, and every tone from now on counts as heard at its start.
    virtual void GiveUp() = 0;
    // After Finish: empty unless a tone was asked for and could not be played; otherwise why, in
    // a few Spanish words (with the sound library's own where it gave any).
    virtual std::string FailureCause() const = 0;
    virtual SoundFigures Figures() const = 0;
    // Any thread: the device is gone (its server closed the connection, say); nothing handed over
    // from now on is heard.
    virtual bool Lost() const { return false; }
    // Whether this output plays at all (a silent one does not).
    virtual bool Plays() const { return true; }

    // After Finish: the line for standard error that says why the tones could not be played, or
    // empty.
    virtual std::string ClosingLine() const {
        const std::string cause = FailureCause();
        return cause.empty() ? std::string{} : TonesNotPlayedLine(cause);
    }
};

}  // namespace zelvoria
