#pragma once
// Dropouts in the hearing sweep as a sink's monitor records it: the sweep's tones (100 Hz up in
// steps of 100 Hz, two ticks each, back to back) played for a while, either through the sound
// output the program opens (paced as the program's queue paces it) or by another client fed the
// same sweep rendered ahead, and every silence of 2 ms or more between the first sound and the
// last counted. The recording is taken aside (PulseTimedRecorder::Latency::Aside), so the sink runs
// at the latency the player asks for, as on a desktop where nothing records.

#include <cstddef>
#include <string>
#include <vector>

#include "console/audio/sound_output.hpp"

namespace zelvoria {

struct SweepDropouts {
    bool recorded = false;      // the monitor recorded, and some sound was found
    int dropouts = 0;           // silences of 2 ms or more inside the sound
    double longestGapMs = 0;
    double soundSeconds = 0;    // from the first sound to the last
    SoundFigures figures;       // the program's output (empty for another client)
    std::string closingLine;
};

// Silences of at least `minGapFrames` between the first and the last sound of `recording`.
SweepDropouts CountDropouts(const std::vector<float>& recording, int rate, std::size_t minGapFrames);

// The sweep for `seconds` through the sound output the program opens, `sink` recorded.
SweepDropouts SweepThroughTheProgram(const std::string& sink, double seconds);

// The same sweep, rendered at 48 kHz mono float ahead of time, fed to `command` (a client that
// plays raw samples from its standard input, e.g. pacat), `sink` recorded.
SweepDropouts SweepThroughCommand(const std::string& sink, double seconds, const std::vector<std::string>& command);

}  // namespace zelvoria
