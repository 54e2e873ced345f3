#pragma once
// The three sound clients as the real-path suite (clients_test.cpp) runs them, one row each: how
// the client is opened, how its sink's monitor is recorded, where the script of its private server
// (named for each client in CMakeLists.txt) leaves the server's PID, and how closely it places a
// tone.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "console/audio/report_thresholds.hpp"
#include "console/audio/sound_output.hpp"
#include "console/run_clock.hpp"
#include "console/wake_signal.hpp"
#include "sink_monitor.hpp"

namespace zelvoria {

// How far a tone's onset recorded in the sink may be from the moment the output said it is heard.
// PipeWire: the recorder and the output read the same graph clock, so no scheduling enters; what
// is left is the frame grid (21 us) and the mapping's one-frame nudges, and half a millisecond
// keeps that on any machine and still fails a misread delay (a cycle is 5.3 ms or more).
inline constexpr double kPipeWirePlacementMarginMs = 0.5;
// PulseAudio: the product's goal, +-0.3 ms. Both placements come from the same server's reports,
// the recorder's steady to +-0.04 ms and the output's within a few hundredths of that (measured
// within +-0.06 ms idle and with every core busy), so a stretch placed on a stale or late report,
// or a frame off, fails.
inline constexpr double kPulsePlacementMarginMs = 0.3;
// ALSA through a server's plugin: the plugin's delay reports wander, and after its start or a pause
// the stream is anchored on the first of them, which has been from -2.6 to +0.75 ms off here (the
// onsets `ctest -R audio.clients.alsa -V` prints); the client follows the reports only once their
// error passes kServerReports' nudge threshold, so an anchor that far off stays until the next
// pause.
inline constexpr double kAlsaThroughServerPlacementMarginMs = static_cast<double>(kServerReports.nudgeNs) / 1e6;

struct SoundClient {
    const char* name;          // the suite's case names end with it: Clients/SoundClientPath.*/pulse
    const char* figuresName;   // SoundFigures::client of its output
    const char* serverPidVariable;
    // What else its run needs set, or nullptr.
    const char* neededVariable;
    // How far a recorded onset may be from the moment the output said the tone is heard.
    double placementMarginMs;
    // The client alone, as the chain in open_sound_output.cpp opens it; nullptr with `whyNot`.
    std::unique_ptr<SoundOutput> (*open)(const RunClock& clock, std::shared_ptr<const WakeSignal> decided,
                                         std::string& whyNot);
    // A recorder of `sink`'s monitor through that server.
    std::unique_ptr<SinkMonitor> (*record)(const std::string& sink);
};

// pipewire, pulse, alsa (through the pulse plugin).
extern const SoundClient kSoundClients[3];

// Why `client` cannot run in this environment (not under its script), or empty.
std::string MissingForRun(const SoundClient& client);
// The PID of `client`'s private server, from its script.
pid_t ServerPid(const SoundClient& client);
// The private server's sink, from its script.
std::string TestSinkName();

// gtest prints a case's parameter with it.
inline std::ostream& operator<<(std::ostream& out, const SoundClient& client) { return out << client.name; }

}  // namespace zelvoria
