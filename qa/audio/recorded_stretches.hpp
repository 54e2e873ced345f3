#pragma once
// Checks a recording of a sink's monitor against the stretches of tones handed to a sound output:
// one stretch recorded for each, held back by whole ticks, each tone whole (to a few frames) and
// in pitch, the highest ones clean. Returns each stretch's onset in the recording against the
// moment the output said it is heard, in milliseconds, for the caller's timing checks.

#include <cstdint>
#include <span>
#include <vector>

#include "console/tone_timeline.hpp"
#include "tone_analysis.hpp"

namespace zelvoria {

struct PlayedStretch {
    std::vector<ScheduledTone> tones;  // back to back
    PitInstant heard{};                // when the output said its first tone is heard
};

// The recorded stretch found at `found` holds `played`'s tones whole (to `wholeToFrames`: the odd
// one-frame correction of the clock, unless the caller says more), each at its pitch, the high
// ones clean.
void ExpectWholeInPitch(std::span<const float> recording, const audio_analysis::Stretch& found,
                        const PlayedStretch& played, int rate, double wholeToFrames = 3.0);

// A recording with the silences of at most `gapFrames` between its stretches cut out (a device
// that played nothing for a moment), its stretches then, and the length of each silence cut.
struct JoinedRecording {
    std::vector<float> samples;
    std::vector<audio_analysis::Stretch> stretches;
    std::vector<std::size_t> gaps;
};
JoinedRecording JoinAcrossGaps(std::span<const float> recording, std::size_t gapFrames);

// All the stretches at once: one found for each played, held back by whole ticks, each whole and
// in pitch. `firstFrameNs`: CLOCK_MONOTONIC of the recording's frame 0; `zeroNs`: of run instant zero.
std::vector<double> CheckRecordedStretches(const std::vector<float>& recording, int rate,
                                           std::int64_t firstFrameNs, std::int64_t zeroNs,
                                           const std::vector<PlayedStretch>& played);

}  // namespace zelvoria
