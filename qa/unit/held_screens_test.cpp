// What the user sees against what the user hears, with a sound device that holds its tones: a
// text written after a tone appears as that tone is heard, as it did when the speaker sounded at
// once, and a screen written while the program stands level with the sound appears at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/sim_platform.hpp"
#include "console/tone_timeline.hpp"
#include "results/results_table.hpp"
#include "shell/run_results.hpp"
#include "tests/hearing_test.hpp"
#include "tests/reflex_summary.hpp"

namespace zelvoria {
namespace {

struct Held {
    int holdTicks;
    int wakeTicks;
};

std::string ScreenText(const Screen& screen) {
    std::string text;
    for (int row = 1; row <= Screen::kRows; ++row) {
        std::string line = screen.RowText(row);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) text += " |" + line;
    }
    return text;
}

// What a user sitting at the machine perceives from the first tone heard on: the screen in front
// of them then, and every tone heard and every screen shown after, each at its time from there
// (in 1/32 tick), in order. A screen replaced at the instant it was shown was never seen.
std::vector<std::string> Perceived(SimPlatform& sim) {
    const auto& heard = sim.Speaker().HeardTones();
    if (heard.empty()) return {};
    const PitInstant first = heard.front().start;
    const auto grains = [first](PitInstant at) {
        return std::to_string((at - first).count / PitDuration::ToneGrains(1).count);
    };
    std::vector<std::pair<PitInstant, std::string>> screens;
    for (const SimPlatform::ShownScreen& shown : sim.Shown()) {
        const PitInstant at = std::max(shown.at, first);
        if (!screens.empty() && screens.back().first == at) screens.pop_back();
        screens.emplace_back(at, "screen at " + grains(at) + ":" + ScreenText(shown.screen));
    }
    // A screen and a tone at the same instant: the screen first, as one written before a Tone.
    std::vector<std::pair<PitInstant, std::string>> events = std::move(screens);
    for (const ScheduledTone& tone : heard) {
        events.emplace_back(tone.start, "tone " + std::to_string(tone.divisor) + " from " + grains(tone.start) +
                                            " to " + grains(tone.end));
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> perceived;
    for (auto& event : events) perceived.push_back(std::move(event.second));
    return perceived;
}

// Runs `flow` on a fresh console whose speaker holds and wakes as `held` says; any key asked for
// is typed two seconds after the wait begins.
std::vector<std::string> PerceivedRun(Held held, const std::function<void(Console&)>& flow) {
    SimPlatform sim;
    sim.Speaker().SetHoldTicks(held.holdTicks);
    sim.Speaker().SetWakeTicks(held.wakeTicks, PitDuration::FromSeconds(1));
    sim.OnWait([](SimPlatform& platform) {
        if (platform.AsksForKey()) platform.PressAt(platform.Now() + PitDuration::FromSeconds(2), "\r");
    });
    Console console(sim, sim.Speaker());
    console.PrintText("antes");
    console.Delay(Seconds(2));
    flow(console);
    console.FinishTones();
    return Perceived(sim);
}

TEST(HeldScreens, EveryScreenKeepsItsPlaceAgainstTheTonesHeardWhateverTheHold) {
    const std::pair<const char*, std::function<void(Console&)>> flows[] = {
        {"closing signal and summary",
         [](Console& console) {
             RunResults results;
             ShowReflexSummary(console, results, ReflexTally{2, 2, 0.5f, 0.7f});
         }},
        {"refusal beep and message",
         [](Console& console) {
             RunResults none;
             ResultsTable(console, none);
         }},
        // A whole sweep, its bar growing with the tones, to the last step and the result.
        {"hearing sweep",
         [](Console& console) {
             RunResults results;
             HearingTest(console, results);
         }},
        // The reflex test's warning: a falling sweep, then its text.
        {"warning sweep and text",
         [](Console& console) {
             for (float hz = 500; hz >= 100; hz -= 20) console.Tone(Hertz(hz), ClockTicks(0.5f));
             console.Locate(10, 10);
             console.PrintText("aviso");
             console.Delay(Seconds(1));
         }},
        // The cancel screen: cleared, five clicks, then its text.
        {"cleared, clicks, text",
         [](Console& console) {
             console.ClearScreen();
             for (int click = 0; click < 5; ++click) console.Tone(Hertz(500), ClockTicks(0.1f));
             console.PrintText("anulado");
             console.Delay(Seconds(1));
         }},
    };
    for (const auto& [name, flow] : flows) {
        const std::vector<std::string> reference = PerceivedRun({0, 0}, flow);
        ASSERT_FALSE(reference.empty()) << name;
        for (const Held held : {Held{1, 0}, Held{3, 0}, Held{1, 2}, Held{3, 1}}) {
            SCOPED_TRACE(testing::Message() << name << ", hold " << held.holdTicks << ", wake " << held.wakeTicks);
            EXPECT_EQ(PerceivedRun(held, flow), reference);
        }
    }
}

}  // namespace
}  // namespace zelvoria
