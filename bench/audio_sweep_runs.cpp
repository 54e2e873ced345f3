// Plays the whole hearing sweep (100 to 24000 Hz, 2 ticks a step up to 14000 Hz, 5 above) on the
// default sound device through the program's own output, paced as the program's queue paces it,
// several times in a row, and prints for each run the underruns, the clock's corrections, the
// hold of the stretch and the worst callback. Run it through qa/audio/with_private_pulse.sh for the
// test setup, or on its own for the machine's real device.
// Usage: zelvoria_audio_sweep_runs [runs]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <thread>

#include "console/audio/open_sound_output.hpp"
#include "console/run_clock.hpp"

using namespace zelvoria;

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    std::printf("%4s %12s %10s %10s %8s %10s %10s %10s %12s %10s\n", "run", "client", "rate", "delay ms",
                "hold", "underruns", "nudges", "reanchors", "late tones", "worst cb ms");
    for (int run = 1; run <= runs; ++run) {
        const RunClock clock;
        const std::unique_ptr<SoundOutput> output = OpenSoundOutput(clock);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::deque<ScheduledTone> queued;
        for (int hz = 100; hz <= 24000; hz += 100) {
            if (queued.size() >= 3) {
                const std::int64_t waitNs = (queued[queued.size() - 3].end - clock.Now()).Nanoseconds();
                if (waitNs > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(waitNs));
            }
            const PitInstant at = clock.Now();
            const PitInstant start = !queued.empty() && queued.back().end > at ? queued.back().end : at;
            const ScheduledTone tone{start, start + PitDuration::Ticks(hz <= 14000 ? 2 : 5),
                                     static_cast<std::int32_t>(kPitchClockHz / hz)};
            output->ToneScheduled(tone);
            queued.push_back(tone);
        }
        output->Finish(clock.MonotonicAt(queued.back().end) + 2'000'000'000);
        const SoundFigures f = output->Figures();
        if (!output->ClosingLine().empty()) std::printf("%s\n", output->ClosingLine().c_str());
        std::printf("%4d %12s %10d %10.2f %8d %10lld %10lld %10lld %12lld %10.3f\n", run, f.client.c_str(),
                    f.sampleRate, f.deviceDelayMs, f.longestHoldTicks, static_cast<long long>(f.underflows),
                    static_cast<long long>(f.nudges), static_cast<long long>(f.reanchors),
                    static_cast<long long>(f.lateTones), f.worstCallbackMs);
    }
}
