// With no sound device at all (no sound server reachable, and an ALSA default device that cannot
// open): each client says why it cannot be used, naming itself and, where its library has them, in
// the library's own words; the output the program opens takes every tone without blocking, every
// tone counts as heard at its start so the clock never waits, Finish returns when the timeline's
// last tone ends, not before and not much after, nothing reaches standard error meanwhile, and the
// closing line gives the reason of the last client tried; a run that asked for no tone has no
// closing line.

#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
#include <pulse/def.h>
#include <pulse/error.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <memory>

#include "console/audio/alsa_output.hpp"
#include "console/audio/open_sound_output.hpp"
#include "console/audio/pipewire_output.hpp"
#include "console/audio/pulse_output.hpp"
#include "console/run_clock.hpp"
#include "console/wake_signal.hpp"
#include "stderr_capture.hpp"

namespace zelvoria {
namespace {

constexpr std::int64_t kBoundNs = 5'000'000'000;

// ALSA's own words for why the default device of this test's configuration cannot open.
std::string AlsaOpenError() {
    snd_pcm_t* pcm = nullptr;
    const int error = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error >= 0) {
        snd_pcm_close(pcm);
        return "the default device opened";
    }
    return snd_strerror(error);
}

struct FailedClient {
    const char* name;
    std::function<bool(const RunClock&, std::string&)> open;  // true when it opened after all
    std::function<std::string()> reason;
};

void PrintTo(const FailedClient& client, std::ostream* out) { *out << client.name; }

std::shared_ptr<const WakeSignal> NewSignal() { return std::make_shared<const WakeSignal>(); }

class ClientWithoutDevice : public testing::TestWithParam<FailedClient> {};

TEST_P(ClientWithoutDevice, SaysWhyInOneLineNamingItself) {
    StderrCapture captured;
    const RunClock clock;
    std::string reason;
    EXPECT_FALSE(GetParam().open(clock, reason));
    EXPECT_EQ(reason, GetParam().reason());
    EXPECT_EQ(reason.find('\n'), std::string::npos);
    EXPECT_EQ(captured.Take(), "");
}

const FailedClient kFailedClients[] = {
    // No daemon listens on PIPEWIRE_REMOTE: libpipewire says so with EHOSTDOWN.
    {"PipeWire", [](const RunClock& clock, std::string& reason) { return PipeWireOutput::Open(clock, NewSignal(), reason) != nullptr; },
     [] { return std::string("PipeWire: no hay ningún servidor (") + std::strerror(EHOSTDOWN) + ")"; }},
    // Nothing at PULSE_SERVER: libpulse's own words.
    {"PulseAudio", [](const RunClock& clock, std::string& reason) { return OpenPulseOutput(clock, NewSignal(), reason) != nullptr; },
     [] { return std::string("PulseAudio: ") + pa_strerror(PA_ERR_CONNECTIONREFUSED); }},
    // The configuration's default PCM is a card that does not exist.
    {"ALSA", [](const RunClock& clock, std::string& reason) { return AlsaOutput::Open(clock, NewSignal(), reason) != nullptr; },
     [] { return "ALSA: no se pudo abrir el dispositivo de sonido (" + AlsaOpenError() + ")"; }},
};
INSTANTIATE_TEST_SUITE_P(NoSoundDevice, ClientWithoutDevice, testing::ValuesIn(kFailedClients),
                         [](const testing::TestParamInfo<FailedClient>& test) { return std::string(test.param.name); });

TEST(NoSoundDevice, SameTimingSilentlyAndOneClosingLine) {
    StderrCapture captured;
    const RunClock clock;
    const std::unique_ptr<SoundOutput> output = OpenSoundOutput(clock);

    const std::int64_t queuedAtNs = RunClock::MonotonicNanoseconds();
    PitInstant at = clock.InstantAt(queuedAtNs);
    std::vector<ScheduledTone> tones;
    for (std::int32_t divisor : {1193, 1492, 2386}) {
        tones.push_back({at, at + PitDuration::Ticks(2), divisor});
        output->ToneScheduled(tones.back());
        at = tones.back().end;
    }
    const std::int64_t queuingNs = RunClock::MonotonicNanoseconds() - queuedAtNs;
    // The device is found missing within the bound a tone may wait for it: heard at its start.
    std::optional<ToneHearing> hearing;
    while (!(hearing = output->HearingOf(tones.front()))) {
        ASSERT_LT(RunClock::MonotonicNanoseconds() - queuedAtNs, 1'500'000'000);
    }
    EXPECT_EQ(*hearing, ToneHearing{});
    output->Finish(RunClock::MonotonicNanoseconds() + kBoundNs);
    const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();

    const std::int64_t lastEndNs = clock.MonotonicAt(at);
    EXPECT_LT(queuingNs, 50'000'000);
    EXPECT_GE(finishedNs, lastEndNs);
    EXPECT_LT(finishedNs, lastEndNs + 250'000'000);
    EXPECT_EQ(captured.Take(), "");
    // ALSA is the last client tried.
    EXPECT_EQ(output->ClosingLine(), "no se pudieron reproducir los tonos: " + kFailedClients[2].reason());
    EXPECT_FALSE(output->Figures().playing);
}

TEST(NoSoundDevice, NoToneAskedForNoClosingLine) {
    StderrCapture captured;
    const RunClock clock;
    const std::unique_ptr<SoundOutput> output = OpenSoundOutput(clock);
    output->Finish(RunClock::MonotonicNanoseconds() + kBoundNs);
    EXPECT_EQ(output->ClosingLine(), "");
    EXPECT_EQ(captured.Take(), "");
}

// Hours into a run the timeline's instants are large: the last tone's end must still be found
// exactly, so the end of the run neither hangs nor comes early.
TEST(NoSoundDevice, EndsOnTimeHoursIntoTheRun) {
    StderrCapture captured;
    constexpr std::int64_t kThreeHoursNs = 3LL * 3600 * 1'000'000'000;
    const RunClock clock(RunClock::MonotonicNanoseconds() - kThreeHoursNs, PitDuration{});
    const std::unique_ptr<SoundOutput> output = OpenSoundOutput(clock);
    const PitInstant now = clock.Now();
    const ScheduledTone tone{now, now + PitDuration::Ticks(4), 1193};
    output->ToneScheduled(tone);
    output->Finish(RunClock::MonotonicNanoseconds() + kBoundNs);
    const std::int64_t finishedNs = RunClock::MonotonicNanoseconds();
    captured.Take();

    const std::int64_t lastEndNs = clock.MonotonicAt(tone.end);
    EXPECT_GE(finishedNs, lastEndNs);
    EXPECT_LT(finishedNs, lastEndNs + 250'000'000);
}

}  // namespace
}  // namespace zelvoria
