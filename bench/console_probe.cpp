// The console layer on the real terminal platform, for the figures tool, which starts it in a
// pseudo-terminal and reads what it writes to the file named on its command line:
//
//   console_probe delay FILE COUNT [default-slack]
//       COUNT pauses of 1 to 36 ticks back to back; per pause its ticks, how late Delay returned
//       after its tick boundary, and how late the wait inside it ended (ns). With default-slack
//       the process's timer slack is put back to the kernel's default first.
//   console_probe keys FILE COUNT
//       COUNT calls of WaitKey; per call the CLOCK_MONOTONIC instant it returned. After each key
//       a digit changes on the screen, so the driver sees the key was taken.
//   console_probe reflex FILE RUNS
//       RUNS whole reflex tests, every wait for a key answered at once and every pause skipped on
//       the clock; per visual trial the time from the start and from the end of the block's
//       presentation to the clock reading (ns), per auditory trial from the tone's queueing.

#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/pit_time.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "measure/monotonic_ns.hpp"
#include "measure/recording_platform.hpp"
#include "shell/run_results.hpp"
#include "shell/wait_key.hpp"
#include "tests/reflex_test.hpp"

namespace {

using namespace zelvoria;
using namespace zelvoria::bench;
using Kind = PlatformEvent::Kind;

constexpr int kReflexBlockCells = 7;

// Mostly single ticks, the pauses the reflex and results screens use most, with a long one
// now and then.
std::int64_t PauseTicks(int i) {
    constexpr std::int64_t kLong[] = {5, 9, 18, 36};
    if (i % 40 == 20) return kLong[(i / 40) % 4];
    constexpr std::int64_t kShort[] = {1, 1, 2, 1, 1, 3, 1, 1};
    return kShort[i % 8];
}

std::int64_t LastDeadline(const std::vector<PlatformEvent>& events) {
    for (auto e = events.rbegin(); e != events.rend(); ++e) {
        if (e->kind == Kind::WaitBegin) return e->deadlineNs;
    }
    return -1;
}

std::int64_t LastWaitEnd(const std::vector<PlatformEvent>& events) {
    for (auto e = events.rbegin(); e != events.rend(); ++e) {
        if (e->kind == Kind::WaitEnd) return e->atNs;
    }
    return -1;
}

void MeasureDelays(Console& console, RecordingPlatform& recorder, int count, std::ofstream& out) {
    for (int i = 0; i < count; ++i) {
        const std::int64_t ticks = PauseTicks(i);
        recorder.ClearEvents();
        console.Delay(Seconds(static_cast<float>(static_cast<double>(ticks) / kTicksPerSecond)));
        const std::int64_t returned = MonotonicNs();
        const std::int64_t deadline = LastDeadline(recorder.Events());
        out << ticks << ' ' << returned - deadline << ' ' << LastWaitEnd(recorder.Events()) - deadline << '\n';
    }
}

void MeasureKeys(Console& console, int count, std::ofstream& out) {
    std::vector<std::int64_t> returns;
    returns.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        WaitKey(console);
        returns.push_back(MonotonicNs());
        console.Locate(1, 1);
        console.PrintText(std::string(1, static_cast<char>('0' + i % 10)));
    }
    for (std::int64_t at : returns) out << at << '\n';
}

void MeasureReflex(Console& console, RecordingPlatform& recorder, int runs, std::ofstream& out) {
    recorder.AnswerKeyWaits(true);
    recorder.FastForwardPauses(true);
    for (int run = 0; run < runs; ++run) {
        recorder.ClearEvents();
        RunResults results;
        ReflexTest(console, results);
        const std::vector<PlatformEvent>& events = recorder.Events();
        for (std::size_t i = 0; i + 2 < events.size(); ++i) {
            const PlatformEvent& e = events[i];
            if (e.kind == Kind::PresentBegin && e.blockCells == kReflexBlockCells) {
                // The block's presentation must be followed by the clock reading, nothing between.
                const bool inOrder = events[i + 1].kind == Kind::PresentEnd && events[i + 2].kind == Kind::ClockRead;
                out << "visual " << inOrder << ' ' << events[i + 2].atNs - e.atNs << ' '
                    << events[i + 2].atNs - events[i + 1].atNs << '\n';
            }
        }
        // An auditory trial's stimulus: a tone of its own queued, then the clock read (the reading
        // first asks the clock whether the tone is heard yet: a silent output hears it at once).
        // The other tones (the warning sweep, the closing signal) come in runs and never just
        // before a clock reading that starts a wait for a key.
        for (std::size_t i = 0; i + 2 < events.size(); ++i) {
            if (events[i].kind != Kind::ToneScheduled) continue;
            std::size_t reading = i + 1;
            while (reading + 1 < events.size() && events[reading].kind == Kind::ClockRead &&
                   events[reading + 1].kind == Kind::ClockRead) {
                ++reading;
            }
            if (reading > i && reading + 1 < events.size() && events[reading].kind == Kind::ClockRead &&
                events[reading + 1].kind == Kind::WaitBegin && events[reading + 1].deadlineNs < 0) {
                out << "auditory 1 " << events[reading].atNs - events[i].atNs << '\n';
            }
        }
    }
}

int Usage() {
    std::fputs("usage: console_probe delay|keys|reflex FILE COUNT [default-slack]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string_view mode = argv[1];
    std::ofstream out(argv[2]);
    const int count = std::atoi(argv[3]);
    const bool defaultSlack = argc > 4 && std::string_view(argv[4]) == "default-slack";
    if (!out || count <= 0) return Usage();

    TerminalPlatform platform;
    // 0 puts back the slack the process started with: the kernel's default, 50 µs.
    if (defaultSlack) prctl(PR_SET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
    RecordingPlatform recorder(platform, platform.Clock().ZeroNanoseconds());
    Console console(recorder, recorder.Sound());
    if (mode == "delay") {
        MeasureDelays(console, recorder, count, out);
    } else if (mode == "keys") {
        MeasureKeys(console, count, out);
    } else if (mode == "reflex") {
        MeasureReflex(console, recorder, count, out);
    } else {
        platform.GiveBack();
        return Usage();
    }
    return 0;
}
