// Measures the real program and the real console layer in 80x25 pseudo-terminals and prints one
// table (Markdown) of the figures: processor time and wake-ups while waiting for a key, key to
// the program's answer, pause lateness, the reflex stimulus against its clock reading, bytes
// written per screen, time to the first screen, memory and size.
//
//   zelvoria_figures [--idle-seconds S] [--runs N] [--quick]
//
// "With a sound device" uses the sound server this process is given (PULSE_SERVER and friends,
// as bench/run.sh sets up a private one); "no sound device" gives the program a sound server
// socket that does not exist.

#include <sys/prctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "measure/distribution.hpp"
#include "measure/figure_table.hpp"
#include "measure/monotonic_ns.hpp"
#include "measure/proc_stats.hpp"
#include "measure/program_driver.hpp"
#include "measure/program_paths.hpp"

namespace {

using namespace zelvoria::bench;
using zelvoria::e2e::LaunchOptions;
using Environment = std::vector<std::pair<std::string, std::string>>;

// --quick fills this struct by position, so a field added or moved here must also be moved in that
// list. pauses counts the entries of each pause series, and idleRuns multiplies: with 2 sound
// settings and 3 screens, 3 runs start 18 programs at once.
struct Settings {
    int idleSeconds = 10;
    int idleRuns = 3;         // per screen and sound setting, all at once
    int programPresses = 150;
    int probePresses = 200;
    int pauses = 250;
    int reflexRuns = 10;
    int starts = 40;
};

struct SoundSetting {
    std::string name;
    Environment environment;
};

// mkdtemp replaces the six X's in place, so the pattern must be a writable array and not a pointer
// to a literal. The return builds a string from it before the array goes out of scope.
std::string TemporaryDirectory() {
    char pattern[] = "/tmp/zelvoria-figures.XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    return pattern;
}

// Without a device: no sound server answers and ALSA's default device is one that cannot open.
// With one: the sound server the figures run under (a private one from bench/run.sh).
std::vector<SoundSetting> SoundSettings() {
    // This entry must stay first: main takes sounds[0] for the byte counts, so that they are
    // measured without a device.
    SoundSetting none{"no sound device", {{"PULSE_SERVER", "unix:/nonexistent/native"},
                                          {"PIPEWIRE_REMOTE", "/nonexistent/pipewire-0"},
                                          {"ALSA_CONFIG_PATH", ZELVORIA_BENCH_NO_ALSA_CONFIG}}};
    SoundSetting device{"sound device", {}};
    // Only variables that are set are passed on; an unset one is left out instead of being handed
    // over empty.
    for (const char* name : {"PULSE_SERVER", "PULSE_COOKIE", "PULSE_RUNTIME_PATH", "XDG_RUNTIME_DIR",
                             "PIPEWIRE_RUNTIME_DIR", "PIPEWIRE_REMOTE"}) {
        if (const char* value = std::getenv(name)) device.environment.emplace_back(name, value);
    }
    // The label tells the reader of the table that no particular server was named, so the figures
    // belong to whatever the machine offers.
    if (std::getenv("PULSE_SERVER") == nullptr) device.name += " (machine default)";
    return {none, device};
}

LaunchOptions ProgramOptions(const SoundSetting& sound) {
    LaunchOptions options;
    options.program = ZELVORIA_BENCH_PROGRAM;
    options.environment = sound.environment;
    return options;
}

// Rows too short for the column are dropped, so the result can be shorter than rows and its
// indices need not match theirs. Rows of 3, 1 and 3 values give two values for column 2.
std::vector<double> Column(const std::vector<std::vector<double>>& rows, std::size_t column) {
    std::vector<double> values;
    for (const auto& row : rows) {
        if (row.size() > column) values.push_back(row[column]);
    }
    return values;
}

// Lines of numbers (and words, skipped) of a file.
std::vector<std::vector<double>> ReadNumbers(const std::string& path, const std::string& tag = {}) {
    std::vector<std::vector<double>> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        if (!tag.empty()) {
            std::string first;
            // Reading the tag consumes it, so column 0 is the first number after it: "visual 1
            // 5200 900" becomes {1, 5200, 900}. Lines with another first word, and blank lines,
            // give no row.
            if (!(fields >> first) || first != tag) continue;
        }
        std::vector<double> row;
        // Reading a line stops at the first field that is not a number. A file that cannot be
        // opened yields no rows at all, not an error.
        for (double value; fields >> value;) row.push_back(value);
        rows.push_back(row);
    }
    return rows;
}

// ---- waiting for a key

enum class IdleScreen { Menu, Chart, Table };

const char* Name(IdleScreen screen) {
    switch (screen) {
        case IdleScreen::Menu: return "menu";
        case IdleScreen::Chart: return "eye chart";
        case IdleScreen::Table: return "results table";
    }
    return "";
}

// A non-empty error means the run failed or the program ended early; AddIdleRows then turns it
// into a note and leaves the figures out of its distributions.
struct IdleResult {
    double cpuPercent = 0;   // utime + stime
    double runPercent = 0;   // nanosecond run time of all threads
    double logicWakeups = 0;
    double allWakeups = 0;
    double bytes = 0;        // written to the terminal while waiting
    double peakKb = 0;       // VmHWM at the end
    int threads = 0;
    std::string error;
};

// Walks a fresh program to the screen, then takes the difference of two process accounts around a
// stretch without input. Many of these run at once on their own threads, so a failure is returned
// as text: an exception thrown out through the future would stop main's whole table.
IdleResult MeasureIdle(IdleScreen screen, const SoundSetting& sound, const Settings& settings) {
    IdleResult result;
    try {
        ProgramDriver program(ProgramOptions(sound));
        ReachNotice(program);
        NoticeToMenu(program);
        if (screen == IdleScreen::Chart) MenuToChart(program);
        if (screen == IdleScreen::Table) MenuToResultsTable(program, milliseconds(1200));
        // The screen must have finished drawing before the first account is read, or its last
        // bytes and wake-ups would be counted as waiting.
        program.ReadUntilQuiet(milliseconds(300));

        const ProcessAccount before = ReadAccount(program.Pid());
        const std::int64_t from = MonotonicNs();
        result.bytes = static_cast<double>(program.Idle(milliseconds(settings.idleSeconds * 1000)));
        const ProcessAccount after = ReadAccount(program.Pid());
        // Divides by the time that really passed, since Idle and the second reading may take
        // longer than asked. 0.005 s of processor time over 10 s gives 0.05 %.
        const double seconds = static_cast<double>(MonotonicNs() - from) / 1e9;

        result.cpuPercent = 100 * (after.cpuSeconds - before.cpuSeconds) / seconds;
        result.runPercent = 100 * (after.runSeconds - before.runSeconds) / seconds;
        result.logicWakeups = static_cast<double>(after.logicWakeups - before.logicWakeups);
        result.allWakeups = static_cast<double>(after.allWakeups - before.allWakeups);
        result.threads = after.threads;
        // VmHWM is the high-water mark of the process's whole life, so it covers the start and
        // every screen passed on the way, not just the wait.
        result.peakKb = static_cast<double>(StatusKilobytes(program.Pid(), "VmHWM"));
        // A program that has ended uses no processor time and writes nothing, which would look
        // like a perfect result, so it is reported as an error.
        if (program.Session().Exit()) result.error = "the program ended while waiting";
    } catch (const std::exception& error) {
        result.error = error.what();
    }
    return result;
}

// ---- the console probe

// Runs the probe in a pseudo-terminal of its own until it ends; the path of what it wrote.
std::string RunProbe(const std::string& directory, const std::string& name, std::vector<std::string> arguments,
                     const std::function<void(ProgramDriver&)>& drive = {}) {
    // The name keeps the files apart: the two delay probes run at the same time in one directory
    // and would overwrite each other's output under one name.
    const std::string file = directory + "/" + name + ".txt";
    LaunchOptions options;
    options.program = ZELVORIA_BENCH_PROBE;
    options.arguments = std::move(arguments);
    // The probe expects its mode first and the file second, so {"delay", "250"} becomes delay FILE
    // 250. The caller must pass at least the mode, as begin() + 1 has to be a valid position.
    options.arguments.insert(options.arguments.begin() + 1, file);
    ProgramDriver probe(options);
    if (drive) drive(probe);
    // The order matters: Exit() is dereferenced only once WaitForExit has reported the end. A
    // probe still running after 120 s and one with a non-zero status, such as the 2 of its usage
    // message, both count as failures.
    if (!probe.WaitForExit(milliseconds(120'000)) || probe.Session().Exit()->ShellStatus() != 0) {
        throw std::runtime_error("the console probe (" + name + ") failed");
    }
    return file;
}

// Each key is sent once the probe has shown that it took the one before.
void ProbeKeyTimes(ProgramDriver& probe, int presses, std::vector<double>& sentAt) {
    // The probe's start-up output has to be drained first, or the first FirstOutput would take it
    // for the answer to a key.
    probe.ReadUntilQuiet(kScreenQuiet);
    for (int i = 0; i < presses; ++i) {
        sentAt.push_back(static_cast<double>(probe.Send("k")));
        // The probe prints i % 10 in the same cell after each key, so consecutive digits always
        // differ and there is a change on the screen to wait for.
        if (!probe.FirstOutput(milliseconds(2000))) throw std::runtime_error("the probe does not answer keys");
        // Takes in the rest of this answer, so that it is not mistaken for the answer to the next
        // key.
        probe.ReadUntilQuiet(milliseconds(2));
    }
}

// What this machine's own sleeps cost: absolute sleeps on CLOCK_MONOTONIC to the next of a
// train of tick-spaced deadlines, timer slack lowered as the program does, nothing else around.
std::vector<double> BareSleepLateness(int count) {
    // Timer slack belongs to a thread, and main starts this function on a thread of its own, so
    // the change does not reach the other measurements.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);  // this thread's own slack
    constexpr std::int64_t kTickNs = 54'925'439;
    std::vector<double> lateness;
    std::int64_t deadline = MonotonicNs();
    for (int i = 0; i < count; ++i) {
        // Each deadline follows from the one before and not from the time of waking, so a late
        // wake-up does not push back the rest of the train. 250 deadlines of about 54.9 ms take
        // some 13.7 s.
        deadline += kTickNs;
        const timespec until{static_cast<time_t>(deadline / 1'000'000'000), static_cast<long>(deadline % 1'000'000'000)};
        // clock_nanosleep returns non-zero when a signal cuts it short. As the deadline is
        // absolute, the same call can simply be repeated without lengthening the sleep.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
        }
        lateness.push_back(static_cast<double>(MonotonicNs() - deadline));
    }
    return lateness;
}

// ---- the real program

// Presses that each bring a new screen: menu, "3", instructions, a key, chart, a key, menu...
Distribution KeyToFirstOutput(const SoundSetting& sound, int presses) {
    // The cycle of keys only fits if it starts at the menu, so the notice is passed before any
    // press is timed.
    ProgramDriver program(ProgramOptions(sound));
    ReachNotice(program);
    NoticeToMenu(program);
    const char* cycle[] = {"3", " ", " "};
    std::vector<double> latencies;
    for (int i = 0; i < presses; ++i) {
        const std::int64_t sent = program.Send(cycle[i % 3]);
        // Only the first chunk is timed: it shows when the program began to answer, whatever the
        // size of the screen that follows.
        const auto first = program.FirstOutput(milliseconds(2000));
        if (!first) throw std::runtime_error("no answer to a key at the menu");
        latencies.push_back(static_cast<double>(first->atNs - sent));
        // The rest of the screen must be read before the next press; a leftover chunk would be
        // taken for that press's answer and make its latency far too small.
        program.ReadUntilQuiet(milliseconds(15));
    }
    return Summarise(latencies);
}

struct StartResult {
    Distribution toFirstByte;  // process start to the first byte (the terminal's set-up)
    Distribution toNotice;     // process start to the last byte of the notice
    double noticeBytes = 0;
};

// Starts a new process for every sample and measures from its own start instant, so no sample
// profits from a program already running.
StartResult MeasureStarts(const SoundSetting& sound, int starts) {
    std::vector<double> times, firstBytes;
    double bytes = 0;
    for (int i = 0; i < starts; ++i) {
        ProgramDriver program(ProgramOptions(sound));
        // The set-up of the terminal comes first, then the notice, whose last row ends in "seguir...".
        std::vector<OutputChunk> chunks;
        std::string all;
        // The search runs over all text so far, not over the latest chunk, because a read from the
        // terminal can split the word in two.
        while (all.find("seguir") == std::string::npos) {
            auto next = program.FirstOutput(milliseconds(5000));
            if (!next) throw std::runtime_error("the notice did not appear");
            all += next->bytes;
            chunks.push_back(std::move(*next));
        }
        // The word is not the end of the notice, so what follows is collected until 20 ms pass
        // without output. That pause is not counted, as the time used is the arrival of the last
        // chunk.
        for (OutputChunk& chunk : program.ReadUntilQuiet(milliseconds(20))) {
            all += chunk.bytes;
            chunks.push_back(std::move(chunk));
        }
        firstBytes.push_back(static_cast<double>(chunks.front().atNs - program.StartedNs()));
        times.push_back(static_cast<double>(chunks.back().atNs - program.StartedNs()));
        bytes = static_cast<double>(all.size());
    }
    return {Summarise(firstBytes), Summarise(times), bytes};
}

struct ScreenBytes {
    double notice = 0, menu = 0, unchangedRedraw = 0, chart = 0, chartToMenu = 0;
    std::vector<double> sweepSteps, barGlyphs;
};

// Walks a single program through its screens in a fixed order. Each count is the difference
// between two particular screens, so changing the order changes what the figures mean.
ScreenBytes MeasureScreenBytes(const SoundSetting& sound) {
    ScreenBytes bytes;
    ProgramDriver program(ProgramOptions(sound));
    bytes.notice = static_cast<double>(TotalBytes(ReachNotice(program)));
    bytes.menu = static_cast<double>(TotalBytes(NoticeToMenu(program)));
    // Keeps the largest of the five, so one redraw that writes something is enough to miss the
    // target of 0.
    for (int i = 0; i < 5; ++i) {
        program.Send("x");
        const auto redraw = program.ReadUntilQuiet(kScreenQuiet);
        bytes.unchangedRedraw = std::max(bytes.unchangedRedraw, static_cast<double>(TotalBytes(redraw)));
    }
    bytes.chart = static_cast<double>(TotalBytes(MenuToChart(program)));
    // Leaves the chart, which is measured as the way back to the menu and also puts the program
    // where MenuToResultsTable has to start.
    program.Send(" ");
    bytes.chartToMenu = static_cast<double>(TotalBytes(program.ReadUntilQuiet(kScreenQuiet)));
    const HearingRun hearing = MenuToResultsTable(program, milliseconds(1500));
    // The first chunk is left out, so each size counted belongs to a step that follows another
    // one.
    for (std::size_t i = 1; i < hearing.sweep.size(); ++i) {
        bytes.sweepSteps.push_back(static_cast<double>(hearing.sweep[i].bytes.size()));
    }
    // Leaves out the first and the last chunk: of 5 chunks, 1 to 3 are counted. Writing i + 1 <
    // size() instead of i < size() - 1 keeps an empty table from wrapping the unsigned size round
    // to a huge bound.
    for (std::size_t i = 1; i + 1 < hearing.table.size(); ++i) {
        bytes.barGlyphs.push_back(static_cast<double>(hearing.table[i].bytes.size()));
    }
    return bytes;
}

double FileBytes(const char* path) {
    // A path that cannot be examined gives 0, which then appears as the size in the table.
    struct stat info{};
    return stat(path, &info) == 0 ? static_cast<double>(info.st_size) : 0;
}

Settings ParseSettings(int argc, char** argv) {
    Settings settings;
    // Arguments take effect from left to right, and --quick replaces all settings: "--quick --runs
    // 2" ends with 2 idle runs, "--runs 2 --quick" with 1. An option whose value is missing falls
    // through to the usage message and exit status 2.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--idle-seconds" && i + 1 < argc) {
            settings.idleSeconds = std::atoi(argv[++i]);
        } else if (arg == "--runs" && i + 1 < argc) {
            settings.idleRuns = std::atoi(argv[++i]);
        } else if (arg == "--quick") {
            settings = {2, 1, 30, 30, 30, 2, 5};
        } else {
            std::fprintf(stderr, "usage: %s [--idle-seconds S] [--runs N] [--quick]\n", argv[0]);
            std::exit(2);
        }
    }
    return settings;
}

// Turns the repeated runs of one screen and sound setting into rows. The verdicts look at the
// worst run, so a single restless run fails the target.
void AddIdleRows(FigureTable& table, const std::vector<IdleResult>& results, IdleScreen screen,
                 const SoundSetting& sound, const Settings& settings) {
    std::vector<double> cpu, run, logic, all, bytes;
    int threads = 0;
    for (const IdleResult& r : results) {
        if (!r.error.empty()) {
            table.AddNote(std::string("idle at the ") + Name(screen) + ", " + sound.name + ": " + r.error);
            continue;
        }
        cpu.push_back(r.cpuPercent);
        run.push_back(r.runPercent);
        logic.push_back(r.logicWakeups);
        all.push_back(r.allWakeups);
        bytes.push_back(r.bytes);
        threads = std::max(threads, r.threads);
    }
    const std::string where = std::string(Name(screen)) + ", " + sound.name + " (" + std::to_string(threads) +
                              (threads == 1 ? " thread)" : " threads)");
    const std::string span = std::to_string(settings.idleSeconds) + " s";
    const Distribution cpuD = Summarise(cpu);
    const Distribution runD = Summarise(run);
    const Distribution logicD = Summarise(logic);
    // Waiting at a screen costs next to nothing, with a sound device too: its stream is paused.
    table.Add("CPU waiting for a key, utime+stime: " + where, cpuD, Unit::Percent, "≤ 0.1 % of a core",
              Met(cpuD.worst <= 0.1));
    table.Add("CPU waiting for a key, run time of all threads: " + where, runD, Unit::Percent,
              "≤ 0.1 % of a core", Met(runD.worst <= 0.1));
    table.Add("wake-ups of the logic thread in " + span + ": " + where, logicD, Unit::Count, "0",
              Met(logicD.worst == 0));
    const Distribution allD = Summarise(all);
    // The limit is given for 10 s and scales with the length of the wait: with 2 s, worst * 10 <=
    // 100 allows 10 wake-ups.
    table.Add("wake-ups of all threads in " + span + ": " + where, allD, Unit::Count, "≤ 50 in 10 s",
              Met(allD.worst * 10.0 <= 50.0 * settings.idleSeconds));
    const Distribution bytesD = Summarise(bytes);
    table.Add("bytes written while waiting: " + where, bytesD, Unit::Bytes, "0", Met(bytesD.worst == 0));
}

}  // namespace

// The waiting measurements run in parallel first; the timed keys, reflex tests and starts follow
// one after another, once the idle programs and pause probes have ended and no longer compete for
// the processor.
int main(int argc, char** argv) {
    const Settings settings = ParseSettings(argc, argv);
    const std::string directory = TemporaryDirectory();
    const std::vector<SoundSetting> sounds = SoundSettings();
    FigureTable table;

    try {
        // Everything that only waits runs at once: the idle programs, and the pause probes (which
        // sleep between tick boundaries).
        std::fprintf(stderr, "figures: waiting for keys %d s, and pauses...\n", settings.idleSeconds);
        const IdleScreen screens[] = {IdleScreen::Menu, IdleScreen::Chart, IdleScreen::Table};
        // Futures from std::async wait for their task when destroyed, so an exception below still
        // lets the running tasks finish. The sound settings and settings they refer to live
        // outside the try block and outlast them.
        std::vector<std::future<IdleResult>> idle;
        for (const SoundSetting& sound : sounds) {
            for (IdleScreen screen : screens) {
                for (int run = 0; run < settings.idleRuns; ++run) {
                    idle.push_back(std::async(std::launch::async, MeasureIdle, screen, std::cref(sound),
                                              std::cref(settings)));
                }
            }
        }
        const std::string count = std::to_string(settings.pauses);
        // The empty function is spelled out because default arguments are lost when RunProbe is
        // passed as a function pointer.
        auto lowSlack = std::async(std::launch::async, RunProbe, directory, "delay", std::vector<std::string>{"delay", count},
                                   std::function<void(ProgramDriver&)>{});
        auto defaultSlack = std::async(std::launch::async, RunProbe, directory, "delay-default-slack",
                                       std::vector<std::string>{"delay", count, "default-slack"},
                                       std::function<void(ProgramDriver&)>{});
        auto bareSleeps = std::async(std::launch::async, BareSleepLateness, settings.pauses);
        std::vector<IdleResult> idleResults;
        // Collects in launch order, whichever run ends first. The grouping below depends on it:
        // sound setting, then screen, then run.
        for (auto& result : idle) idleResults.push_back(result.get());
        const auto pauses = ReadNumbers(lowSlack.get());
        const auto pausesDefaultSlack = ReadNumbers(defaultSlack.get());

        std::size_t next = 0;
        // One slot per entry of SoundSettings, indexed by s; a third setting would need a third
        // slot.
        double peakKb[2] = {0, 0};
        for (std::size_t s = 0; s < sounds.size(); ++s) {
            for (IdleScreen screen : screens) {
                // Cuts the next idleRuns results out of the flat list. With 3 runs, the eye chart
                // of the second sound setting is results 12 to 14.
                const std::vector<IdleResult> group(idleResults.begin() + static_cast<long>(next),
                                                    idleResults.begin() + static_cast<long>(next) + settings.idleRuns);
                next += static_cast<std::size_t>(settings.idleRuns);
                for (const IdleResult& r : group) peakKb[s] = std::max(peakKb[s], r.peakKb);
                AddIdleRows(table, group, screen, sounds[s], settings);
            }
        }

        std::fprintf(stderr, "figures: keys...\n");
        std::vector<double> sentAt;
        const std::string keysFile = RunProbe(directory, "keys", {"keys", std::to_string(settings.probePresses)},
                                              [&](ProgramDriver& probe) { ProbeKeyTimes(probe, settings.probePresses, sentAt); });
        // The n-th return belongs to the n-th press, since each key is sent only after the one
        // before was answered. Both are instants on the monotonic clock, which processes on one
        // machine share, so they can be subtracted.
        const auto returnedAt = Column(ReadNumbers(keysFile), 0);
        std::vector<double> keyToReturn;
        for (std::size_t i = 0; i < returnedAt.size() && i < sentAt.size(); ++i) keyToReturn.push_back(returnedAt[i] - sentAt[i]);
        const Distribution keyReturn = Summarise(keyToReturn);
        // Times are handed over in nanoseconds whatever unit the row is shown in, so limits are in
        // nanoseconds too: 200'000 stands for 200 µs.
        table.Add("key written to WaitKey returning (console probe, real terminal platform)", keyReturn,
                  Unit::Microseconds, "median < 200 µs", Met(keyReturn.median < 200'000));
        for (const SoundSetting& sound : sounds) {
            const Distribution answer = KeyToFirstOutput(sound, settings.programPresses);
            table.Add("key written to the first byte of the next screen (program, " + sound.name + ")", answer,
                      Unit::Microseconds, "bounds the above", "");
        }

        std::fprintf(stderr, "figures: pauses and the reflex stimulus...\n");
        // Column 1 is the lateness of Delay and column 2 that of the wait inside it. A row "5
        // 42000 30000" is a pause of 5 ticks that returned 42 µs late, 30 µs of it already gone
        // when the wait ended. A negative best would mean that a pause ended before its boundary.
        auto addPauses = [&](const std::vector<std::vector<double>>& rows, const std::string& slack) {
            const Distribution late = Summarise(Column(rows, 1));
            table.Add("Delay return after its tick boundary, 1 to 36 ticks, " + slack, late, Unit::Microseconds,
                      "never early; median < 50 µs, p99 < 200 µs",
                      Met(late.best >= 0 && late.median < 50'000 && late.p99 < 200'000));
            table.Add("  of which the wait's own end, " + slack, Summarise(Column(rows, 2)), Unit::Microseconds, "", "");
        };
        addPauses(pauses, "timer slack 1 ns (the program's)");
        addPauses(pausesDefaultSlack, "kernel default timer slack");
        table.Add("  the machine alone: a bare absolute clock_nanosleep to a tick boundary, slack 1 ns",
                  Summarise(bareSleeps.get()), Unit::Microseconds, "", "");

        const std::string reflexFile = RunProbe(directory, "reflex", {"reflex", std::to_string(settings.reflexRuns)});
        const auto visual = ReadNumbers(reflexFile, "visual");
        const auto auditory = ReadNumbers(reflexFile, "auditory");
        const auto inOrder = Column(visual, 0);
        // all_of is true for an empty range, so without the first test a probe that recorded no
        // visual trial would pass as "always before".
        const bool alwaysBefore = !inOrder.empty() && std::all_of(inOrder.begin(), inOrder.end(), [](double v) { return v == 1; });
        const Distribution fromStart = Summarise(Column(visual, 1));
        table.Add("reflex block: start of its write to the clock reading (" + std::string(alwaysBefore ? "always before" : "NOT always before") + ")",
                  fromStart, Unit::Microseconds, "always before; < 1 ms", Met(alwaysBefore && fromStart.worst < 1e6));
        table.Add("reflex block: last byte written to the clock reading", Summarise(Column(visual, 2)),
                  Unit::Microseconds, "", "");
        // Column 0 of these lines is a constant 1 that keeps their layout like the visual ones;
        // the time is in column 1.
        table.Add("reflex tone: queued to the clock reading", Summarise(Column(auditory, 1)), Unit::Microseconds, "", "");

        std::fprintf(stderr, "figures: starts and bytes per screen...\n");
        for (const SoundSetting& sound : sounds) {
            const StartResult start = MeasureStarts(sound, settings.starts);
            table.Add("start to the notice fully drawn (" + sound.name + ")", start.toNotice, Unit::Milliseconds,
                      "< 50 ms", Met(start.toNotice.worst < 50e6));
            table.Add("  of which start to the terminal's set-up, the first byte (" + sound.name + ")", start.toFirstByte,
                      Unit::Milliseconds, "", "");
        }
        const ScreenBytes bytes = MeasureScreenBytes(sounds[0]);
        table.AddValue("bytes: terminal set-up and the notice", bytes.notice, Unit::Bytes);
        table.AddValue("bytes: the menu (from the notice)", bytes.menu, Unit::Bytes);
        table.AddValue("bytes: a redraw of the unchanged menu (worst of 5)", bytes.unchangedRedraw, Unit::Bytes, "0",
                       Met(bytes.unchangedRedraw == 0));
        table.AddValue("bytes: the eye chart (from its instructions)", bytes.chart, Unit::Bytes);
        table.AddValue("bytes: the menu (from the eye chart)", bytes.chartToMenu, Unit::Bytes);
        const Distribution sweep = Summarise(bytes.sweepSteps);
        table.Add("bytes: one hearing sweep step", sweep, Unit::Bytes, "a few dozen", Met(sweep.worst <= 48));
        // No glyph sizes are collected when the table came in fewer than three chunks, so the
        // verdict also asks for a count above 0.
        const Distribution bar = Summarise(bytes.barGlyphs);
        table.Add("bytes: one bar glyph of the results table", bar, Unit::Bytes, "a few dozen",
                  Met(bar.count > 0 && bar.worst <= 48));

        for (std::size_t s = 0; s < sounds.size(); ++s) {
            table.AddValue("peak resident memory, VmHWM (" + sounds[s].name + ")", peakKb[s], Unit::Kilobytes);
        }
        // Keeps what follows the last slash. For a path without one, rfind gives npos, and adding
        // 1 wraps to 0, which keeps the whole name.
        table.AddValue("binary size (" + std::string(ZELVORIA_BENCH_PROGRAM).substr(std::string(ZELVORIA_BENCH_PROGRAM).rfind('/') + 1) + ")",
                       FileBytes(ZELVORIA_BENCH_PROGRAM), Unit::Bytes);
    } catch (const std::exception& error) {
        // The rows measured before the failure are still printed; the exit status of 1 tells the
        // caller that the table is incomplete.
        std::fprintf(stderr, "figures: %s\n", error.what());
        std::fputs(table.Markdown().c_str(), stdout);
        return 1;
    }
    std::fputs(table.Markdown().c_str(), stdout);
    return 0;
}
