#include "sound_clients.hpp"

#include <cstdlib>

#include "console/audio/alsa_output.hpp"
#include "console/audio/pipewire_output.hpp"
#include "console/audio/pulse_output.hpp"
#include "pipewire_monitor_recorder.hpp"
#include "pulse_timed_recorder.hpp"

namespace zelvoria {

namespace {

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

std::unique_ptr<SinkMonitor> RecordPulse(const std::string& sink) {
    auto recorder = std::make_unique<PulseTimedRecorder>(sink);
    if (!recorder->Recording()) return nullptr;
    return recorder;
}

const char* Environment(const char* name) { return name == nullptr ? nullptr : std::getenv(name); }

}  // namespace

// The margins: PipeWire's recorder and output read the same graph clock, so what is left is the
// frame grid (21 us) and the mapping's one-frame nudges, and a cycle misread is 5.3 ms or more.
// PulseAudio's recorder and output place frames on the same server's reports, the recorder to
// +-0.04 ms, the output within a few hundredths of that. The ALSA client sees the server only
// through the plugin, whose delay reports wander by about a millisecond, and it follows them only
// past kServerReports' nudge threshold; after a pause it anchors on its first reports, which a
// busy host skews: half a period (5 ms), so a delay misread by a period still fails.
const SoundClient kSoundClients[3] = {
    {"pipewire", "pipewire", "with_private_pipewire.sh", "ZELVORIA_TEST_PIPEWIRE_PID", nullptr, 0.5, &OpenPipeWire,
     &RecordPipeWire},
    {"pulse", "pulseaudio", "with_private_pulse.sh", "ZELVORIA_TEST_PULSE_PID", nullptr, 0.3, &OpenPulseOutput,
     &RecordPulse},
    {"alsa", "alsa", "with_private_pulse.sh", "ZELVORIA_TEST_PULSE_PID", "ALSA_CONFIG_PATH", 2.5, &OpenAlsa,
     &RecordPulse},
};

std::string MissingForRun(const SoundClient& client) {
    if (Environment(client.serverPidVariable) == nullptr || TestSinkName().empty()) {
        return std::string("run through ") + client.serverScript;
    }
    if (client.neededVariable != nullptr && Environment(client.neededVariable) == nullptr) {
        return std::string("set ") + client.neededVariable + " (CTest sets it for the client)";
    }
    return {};
}

pid_t ServerPid(const SoundClient& client) {
    const char* pid = Environment(client.serverPidVariable);
    return pid == nullptr ? 0 : static_cast<pid_t>(std::atoll(pid));
}

std::string TestSinkName() {
    const char* sink = std::getenv("ZELVORIA_TEST_SINK");
    return sink == nullptr ? std::string() : std::string(sink);
}

}  // namespace zelvoria
