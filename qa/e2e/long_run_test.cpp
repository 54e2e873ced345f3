// A long run in a real terminal: a thousand trips from the menu through the vision test and back,
// with the program's resident memory read before and after.

#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "program_steps.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

constexpr int kTrips = 1000;
constexpr int kTripsMeasuredFrom = 100;
// "3" and a key for each of the two vision screens. Five trips are fifteen keys, as many as the
// keyboard buffer holds; a burst is sent only once the program has used up the one before.
constexpr std::string_view kTrip = "3ab";
constexpr int kTripsPerBurst = 5;
constexpr long kAllowedGrowthKib = 1024;

// Memory figures from /proc, in KiB.
long StatusField(pid_t pid, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

// True while the program sleeps in its wait for a key with no deadline (a ppoll without a
// timeout): it has used up every key it was sent.
bool WaitingForAKey(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    std::string number, fds, count, timeout;
    file >> number >> fds >> count >> timeout;
    return number == std::to_string(SYS_ppoll) && timeout == "0x0";
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers' own bookkeeping grows with every allocation
#else
constexpr bool kSanitized = false;
#endif

TEST(LongRun, ThousandVisionTripsKeepResidentMemoryFlat) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    const pid_t pid = run.Session().Pid();
    std::string burst;
    for (int trip = 0; trip < kTripsPerBurst; ++trip) burst += kTrip;

    long residentAtStart = 0;
    for (int trips = 0; trips < kTrips; trips += kTripsPerBurst) {
        const std::size_t outputBefore = run.Output().size();
        run.SendBytes(burst);
        ASSERT_TRUE(run.WaitUntil([&] {
            return run.Output().size() > outputBefore && WaitingForAKey(pid);
        })) << "after " << trips << " trips:\n" << run.Screen().Dump();
        if (trips + kTripsPerBurst == kTripsMeasuredFrom) residentAtStart = StatusField(pid, "VmRSS");
    }
    ASSERT_TRUE(SettlesOnMenu(run)) << "after " << kTrips << " trips";
    const long residentAtEnd = StatusField(pid, "VmRSS");
    const long growth = residentAtEnd - residentAtStart;
    std::cout << "resident memory after trip " << kTripsMeasuredFrom << ": " << residentAtStart
              << " KiB, after trip " << kTrips << ": " << residentAtEnd << " KiB, growth "
              << growth << " KiB\n";
    RecordProperty("resident_kib_after_100_trips", std::to_string(residentAtStart));
    RecordProperty("resident_kib_after_1000_trips", std::to_string(residentAtEnd));
    RecordProperty("resident_growth_kib", std::to_string(growth));
    ASSERT_GT(residentAtStart, 0);
    if (!kSanitized) {
        EXPECT_LT(growth, kAllowedGrowthKib);
    }
    EXPECT_TRUE(QuitFromMenu(run));
}

}  // namespace
}  // namespace zelvoria::e2e
