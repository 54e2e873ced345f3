// Every thread the sound output starts, and every thread its library starts from those (PipeWire's
// loops, libpulse's main loop, the ALSA writer), blocks the signals that only the logic thread
// takes and leaves the crashes deliverable, unless the library blocks every signal on a thread of
// its own (libpulse's main loop does); the thread that hands the tones over keeps its own mask.
// Run with whichever sound system the environment offers (see CMakeLists.txt).

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>

#include "console/audio/monotonic_sleep.hpp"
#include "console/audio/open_sound_output.hpp"
#include "console/native/watched_signals.hpp"
#include "console/run_clock.hpp"

namespace zelvoria {
namespace {

std::set<pid_t> Tasks() {
    std::set<pid_t> tasks;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') tasks.insert(static_cast<pid_t>(std::stol(entry->d_name)));
        }
        closedir(dir);
    }
    return tasks;
}

// The task's blocked signals as the kernel shows them (bit n - 1 for signal n); empty once gone.
std::optional<std::uint64_t> BlockedSignals(pid_t task) {
    std::ifstream status("/proc/self/task/" + std::to_string(task) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    }
    return std::nullopt;
}

bool Blocks(std::uint64_t mask, int signal) { return (mask >> (signal - 1) & 1) != 0; }

TEST(ThreadSignals, TheSoundOutputsThreadsLeaveTheWatchedSignalsToTheLogicThread) {
    const std::set<pid_t> before = Tasks();
    const pid_t self = static_cast<pid_t>(gettid());
    const std::optional<std::uint64_t> ownMask = BlockedSignals(self);
    ASSERT_TRUE(ownMask.has_value());

    const RunClock clock;
    const std::unique_ptr<SoundOutput> output = OpenSoundOutput(clock);
    const PitInstant now = clock.Now();
    const ScheduledTone tone{now, now + PitDuration::Ticks(4), 1193};
    output->ToneScheduled(tone);
    // Decided once the stream plays it, within the second a tone may wait for the opening.
    while (!output->HearingOf(tone)) {
        SleepUntilMonotonic(RunClock::MonotonicNanoseconds() + 1'000'000);
    }

    int started = 0;
    for (pid_t task : Tasks()) {
        if (before.count(task) != 0) continue;
        const std::optional<std::uint64_t> mask = BlockedSignals(task);
        if (!mask) continue;  // ended meanwhile (the opening thread, once it has opened)
        ++started;
        bool blocksEveryCrash = true;
        bool blocksACrash = false;
        for (int signal : WatchedSignals()) {
            if (IsCrashSignal(signal)) {
                blocksEveryCrash = blocksEveryCrash && Blocks(*mask, signal);
                blocksACrash = blocksACrash || Blocks(*mask, signal);
            } else {
                EXPECT_TRUE(Blocks(*mask, signal)) << "thread " << task << ", signal " << signal;
            }
        }
        // Either every crash reaches the thread that faults, or the thread blocks every signal.
        EXPECT_TRUE(!blocksACrash || blocksEveryCrash) << "thread " << task << std::hex << ", mask " << *mask;
    }
    EXPECT_GE(started, 1) << "no thread of the sound output or its library is running";
    EXPECT_EQ(BlockedSignals(self), ownMask);
    output->Finish(RunClock::MonotonicNanoseconds() + 2'000'000'000);
    EXPECT_TRUE(output->Figures().playing) << output->ClosingLine();
}

}  // namespace
}  // namespace zelvoria
