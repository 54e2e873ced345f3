#pragma once
// The page's audio context as the web sound sees it: where its clock stands against
// performance.now(), and samples handed over to be played from an exact frame of it. The page's
// Web Audio context in the program; a scripted one in the tests.

#include <cstdint>
#include <optional>

namespace zelvoria {

struct AudioTimes {
    double currentTime = 0;       // the context's clock, in seconds: what it renders next
    double heardContextTime = 0;  // getOutputTimestamp(): this context time ...
    double heardAtMs = 0;         // ... is heard at this performance.now() reading
    double sampleRate = 0;
};

class AudioPort {
public:
    virtual ~AudioPort() = default;
    // The context's times, or nothing while it is not running.
    virtual std::optional<AudioTimes> Times() = 0;
    // Plays `frames` samples from context frame `firstFrame` on.
    virtual void Play(const float* samples, int frames, std::int64_t firstFrame) = 0;
};

}  // namespace zelvoria
