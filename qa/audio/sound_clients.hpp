#pragma once
// The three sound clients as the real-path suite (clients_test.cpp) runs them, one row each: how
// the client is opened, how its sink's monitor is recorded, which private server it plays to (the
// script that starts one, and the variable in which the script leaves the server's PID), and how
// closely it places a tone.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "console/audio/sound_output.hpp"
#include "console/run_clock.hpp"
#include "console/wake_signal.hpp"
#include "sink_monitor.hpp"

namespace zelvoria {

struct SoundClient {
    const char* name;          // the suite's case names end with it: Clients/SoundClient.*/pulse
    const char* figuresName;   // SoundFigures::client of its output
    const char* serverScript;  // the private server it runs under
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
