#pragma once
// The page's audio context as the web sound sees it: whether it can play, where its clock stands
// against performance.now(), samples handed over to be played from an exact frame of it, and its
// sleep between tones. The page's Web Audio context in the program; a scripted one in the tests.

#include <cstdint>
#include <optional>

namespace zelvoria {

struct AudioTimes {
    double currentTime = 0;       // the context's clock, in seconds: what it renders next
    double heardContextTime = 0;  // getOutputTimestamp(): this context time ...
    double heardAtMs = 0;         // ... is heard at this performance.now() reading
    double sampleRate = 0;
};

enum class AudioState : std::uint8_t {
    Unavailable,  // no context (no key has started one yet), or the browser refused it
    Asleep,       // put to sleep between tones, or still waking: not yet playing
    Running,
};

class AudioPort {
public:
    virtual ~AudioPort() = default;
    virtual AudioState State() = 0;
    // performance.now(), in milliseconds.
    virtual double NowMs() = 0;
    // The context's times, or nothing while it is not running.
    virtual std::optional<AudioTimes> Times() = 0;
    // Plays `frames` samples from context frame `firstFrame` on.
    virtual void Play(const float* samples, int frames, std::int64_t firstFrame) = 0;
    // Stops the context's clock and output until Wake; a waking context is Asleep until it runs
    // (its state change wakes the program's sound waits).
    virtual void Sleep() = 0;
    virtual void Wake() = 0;
    // A stretch decided: its first tone is heard at this performance.now() reading, as the
    // program is told (for the page's figures; nothing depends on it).
    virtual void NoteHeardAt(double /*pageMs*/) {}
};

}  // namespace zelvoria
