#pragma once
// One run of the program's own routines in real time, through the sound output the program opens
// (its factory picks the private server's client): the hearing test twice, each sweep stopped by a
// key typed a tick and a half into the heard onset of a chosen tone, each result screen left up
// long enough for the stream to pause (as at the menu), then the reflex summary with its closing
// signal, begun just after a tick boundary. What was handed over, decided, tested and recorded is
// kept for the real-path test's checks and the benchmark's figures. Run it through
// with_private_pulse.sh or with_private_pipewire.sh.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/audio/sound_output.hpp"
#include "console/units.hpp"
#include "noting_sink.hpp"
#include "tone_analysis.hpp"

namespace zelvoria {

struct TwoSweepsScript {
    // The tone each sweep's key is typed into, by the time heard.
    std::array<Hertz, 2> keyedTones{Hertz(3000), Hertz(5000)};
    // From the tone's heard onset to the key: inside the two ticks the tone sounds, and half a tick
    // from the key test that finds it (two steps on, at the heard onset of the next tone).
    PitDuration keyIntoTone{kPitPerTick * 3 / 2};
    // A prompt is answered this long after it shows.
    PitDuration promptAnswer = PitDuration::FromSeconds(0.3);
    // A result screen is answered this long after it shows: its sweep's last tones are heard within
    // half a second, and a second of quiet pauses the stream, so the next tone finds it asleep.
    PitDuration resultShown = PitDuration::FromSeconds(2.5);
};

struct TwoSweepsRun {
    std::string sink;                 // what was recorded; empty when the run could not start
    std::string expectedClient;       // the client the server's script calls for
    std::array<float, 2> limitsHz{};  // what each hearing test stored
    std::size_t keysLeft = 0;         // scripted keys never typed
    // Every stretch handed over: the two sweeps, then the five clicks of the closing signal.
    std::vector<NotedStretch> stretches;
    std::vector<PitInstant> polls;    // every key test, in order
    PitDuration sinceMidnightAtZero;  // of the run's clock
    std::int64_t zeroNs = 0;          // CLOCK_MONOTONIC at the run's instant zero
    SoundFigures figures;
    std::string closingLine;
    std::string chatter;  // what the sound libraries wrote to standard error
    std::vector<float> recording;
    std::vector<audio_analysis::Stretch> found;  // in the recording
    std::vector<double> foundOnsetNs;            // CLOCK_MONOTONIC of each one's first frame

    // CLOCK_MONOTONIC nanoseconds of run instant `t`.
    double NsOf(PitInstant t) const { return static_cast<double>(zeroNs) + static_cast<double>((t - PitInstant{}).Nanoseconds()); }
    // The recorded onset against the decided one, for stretch `i` (needs one found per stretch).
    double OnsetErrorNs(std::size_t i) const { return foundOnsetNs[i] - NsOf(stretches[i].HeardStart()); }
    // The key test made right after tone `tone` of stretch `stretch` was handed over.
    PitInstant KeyTestAfter(std::size_t stretch, std::size_t tone) const;
    // How far into its tick of the time of day run instant `t` is, in nanoseconds.
    double IntoTickNs(PitInstant t) const;
    // Click `click` (1 to 4 after the first, 0) against the one before: as recorded, and as the
    // program times it. Each Delay ends on a tick boundary, where the next click starts, so a
    // click follows the one before by two ticks; the first began where the run's wait left it, a
    // little after a boundary, so the second follows it by two ticks less that.
    double RecordedClickGapNs(std::size_t click) const;
    double ExpectedClickGapNs(std::size_t click) const;
};

inline constexpr std::size_t kSweeps = 2;
inline constexpr std::size_t kClosingClicks = 5;

TwoSweepsRun RunTwoSweepsAndTheClosingSignal(const TwoSweepsScript& script = {});

// For a sweep (stretch `stretch`), from its fourth step on (the first three find room in the queue
// and are tested before anything is heard): each step's key test against the heard onset of the
// tone two steps before, as recorded (its decided onset moved by the stretch's recorded error).
// Milliseconds; 0 is on time.
std::vector<double> HeardLagsMs(const TwoSweepsRun& run, std::size_t stretch);

}  // namespace zelvoria
