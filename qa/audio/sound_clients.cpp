/*
 * Fills the table that lets one suite run each sound client the same way: a row pairs a function
 * that opens the client's output with one that records the sink it plays to. A test takes a row,
 * asks MissingForRun whether the environment suits it, and then calls the row's function pointers.
 * The environment is read anew at each call, and nothing is cached.
 */
#include "sound_clients.hpp"

#include <cstdlib>

#include "console/audio/alsa_output.hpp"
#include "console/audio/pipewire_output.hpp"
#include "console/audio/pulse_output.hpp"
#include "pipewire_monitor_recorder.hpp"
#include "pulse_timed_recorder.hpp"

namespace zelvoria {

namespace {

// The row holds a plain function pointer of exactly this signature, so the class's Open is reached
// through a free function.
std::unique_ptr<SoundOutput> OpenPipeWire(const RunClock& clock, std::shared_ptr<const WakeSignal> decided,
                                          std::string& whyNot) {
    return PipeWireOutput::Open(clock, std::move(decided), whyNot);
}

std::unique_ptr<SoundOutput> OpenAlsa(const RunClock& clock, std::shared_ptr<const WakeSignal> decided,
                                      std::string& whyNot) {
    return AlsaOutput::Open(clock, std::move(decided), whyNot);
}

std::unique_ptr<SinkMonitor> RecordPipeWire(const std::string& sink) {
    return std::make_unique<PipeWireMonitorRecorder>(sink);
}

// Returns nullptr when the recorder could not start, so a caller must check before waiting for
// frames.
std::unique_ptr<SinkMonitor> RecordPulse(const std::string& sink) {
    auto recorder = std::make_unique<PulseTimedRecorder>(sink);
    if (!recorder->Recording()) return nullptr;
    return recorder;
}

// Accepts a null name because a row may leave a variable out; getenv itself must not be given one.
const char* Environment(const char* name) { return name == nullptr ? nullptr : std::getenv(name); }

}  // namespace

// The alsa row shares the PulseAudio server's PID variable and recorder, since its sound reaches
// the sink through that server, and it alone needs a further variable.
const SoundClient kSoundClients[3] = {
    {"pipewire", "pipewire", "ZELVORIA_TEST_PIPEWIRE_PID", nullptr, kPipeWirePlacementMarginMs, &OpenPipeWire,
     &RecordPipeWire},
    {"pulse", "pulseaudio", "ZELVORIA_TEST_PULSE_PID", nullptr, kPulsePlacementMarginMs, &OpenPulseOutput,
     &RecordPulse},
    {"alsa", "alsa", "ZELVORIA_TEST_PULSE_PID", "ALSA_CONFIG_PATH", kAlsaThroughServerPlacementMarginMs, &OpenAlsa,
     &RecordPulse},
};

std::string MissingForRun(const SoundClient& client) {
    if (Environment(client.serverPidVariable) == nullptr || TestSinkName().empty()) {
        return std::string("run through the private server's script (") + client.serverPidVariable + " unset)";
    }
    if (client.neededVariable != nullptr && Environment(client.neededVariable) == nullptr) {
        return std::string("set ") + client.neededVariable + " (CTest sets it for the client)";
    }
    return {};
}

// Gives 0 when the variable is unset. To kill() a PID of 0 means the caller's whole process group,
// so check MissingForRun before signalling.
pid_t ServerPid(const SoundClient& client) {
    const char* pid = Environment(client.serverPidVariable);
    return pid == nullptr ? 0 : static_cast<pid_t>(std::atoll(pid));
}

std::string TestSinkName() {
    const char* sink = std::getenv("ZELVORIA_TEST_SINK");
    return sink == nullptr ? std::string() : std::string(sink);
}

}  // namespace zelvoria
