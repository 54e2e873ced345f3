#pragma once
// Where the real platform sends each tone of the timeline: the audio output, or nothing.

#include "tone_timeline.hpp"

namespace zelvoria {

class ToneSink {
public:
    virtual ~ToneSink() = default;
    // Called on the program's thread as each tone is queued; must not block.
    virtual void ToneScheduled(const ScheduledTone& tone) = 0;
};

}  // namespace zelvoria
