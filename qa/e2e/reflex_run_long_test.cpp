// A whole reflex run answered trial by trial, in a real terminal: the first run after start-up
// always presents the same trials. Most of a minute of real time.

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "option_screens.hpp"
#include "option_steps.hpp"
#include "program_steps.hpp"
#include "reflex_screens.hpp"
#include "shell_screens.hpp"

namespace zelvoria::e2e {
namespace {

// The pause before a stimulus is one or two seconds; a key before its end would be dropped, so
// an auditory stimulus, which cannot be seen, is answered only once the longest pause is over.
constexpr milliseconds kPastTheLongestPause{2600};
// The last time display, the closing signal, then the summary.
constexpr milliseconds kSummaryDeadline{3000};

struct Trial {
    bool visual = false;
    int row = 0;
    int column = 0;
    friend bool operator==(const Trial&, const Trial&) = default;
};

void PrintTo(const Trial& trial, std::ostream* out) {
    if (trial.visual) *out << "visual at row " << trial.row << ", column " << trial.column;
    else *out << "auditory";
}

// Where the leftmost full block is.
Trial BlockShown(const VtermScreen& screen) {
    for (int row = 1; row <= screen.Rows(); ++row) {
        for (int column = 1; column <= screen.Columns(); ++column) {
            if (screen.CellAt(row, column).glyph == U'█') return {true, row, column};
        }
    }
    return {};
}

TEST(ReflexRun, TwentyAnsweredTrialsThenTheSummaryAndTheTableShowTheSameAverages) {
    TerminalRun run;
    ASSERT_TRUE(ReachMenu(run));
    ASSERT_TRUE(StartReflexRun(run));

    std::vector<Trial> trials;
    for (int trial = 1; trial <= 20; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // Each trial starts by clearing the screen, then pauses.
        ASSERT_TRUE(run.WaitUntil([&] { return IsEmpty(run.Screen()); })) << run.Screen().Dump();
        const bool visual = run.WaitUntil(
            [&] { return CountGlyphs(run.Screen(), U'█', 1, 25) == 7; }, kPastTheLongestPause);
        const Trial shown = visual ? BlockShown(run.Screen()) : Trial{};
        if (visual) {
            EXPECT_TRUE(run.WaitForScreen(StimulusBlockScreen(shown.row, shown.column),
                                          milliseconds(200)));
        }
        trials.push_back(shown);
        run.Type("k");

        ASSERT_TRUE(run.WaitUntil([&] { return ShowsCells(run.Screen(), TrialTimeScreen(kAnyTime), 10, 37, 9); }))
            << "no time shown:\n" << run.Screen().Dump();
        const std::string seconds = CellText(run.Screen(), 10, 30, 7);
        EXPECT_TRUE(IsTimeField(seconds)) << "'" << seconds << "'";
        EXPECT_TRUE(run.WaitForScreen(TrialTimeScreen(seconds), milliseconds(200)));
    }

    ASSERT_TRUE(run.WaitUntil(
        [&] { return ShowsCells(run.Screen(), ReflexSummaryScreen(kAnyTime, kAnyTime), 12, 1, 8); }, kSummaryDeadline))
        << run.Screen().Dump();
    const std::string auditoryAverage = CellText(run.Screen(), 10, 46, 7);
    const std::string visualAverage = CellText(run.Screen(), 12, 46, 7);
    std::cout << "averages: auditory '" << auditoryAverage << "', visual '" << visualAverage
              << "'\n";
    EXPECT_TRUE(IsTimeField(auditoryAverage)) << "'" << auditoryAverage << "'";
    EXPECT_TRUE(IsTimeField(visualAverage)) << "'" << visualAverage << "'";
    // Every auditory answer came well after its tone.
    EXPECT_NE(auditoryAverage, " 0.0000");
    EXPECT_TRUE(SettlesOn(run, ReflexSummaryScreen(auditoryAverage, visualAverage),
                          milliseconds(200)));

    ASSERT_EQ(trials.size(), 20u);
    EXPECT_EQ(trials[0], (Trial{true, 11, 9}));
    EXPECT_EQ(trials[1], (Trial{true, 10, 66}));
    EXPECT_EQ(trials[2], Trial{});
    EXPECT_EQ(trials[3], Trial{});
    const auto visualTrials = std::count_if(trials.begin(), trials.end(),
                                            [](const Trial& trial) { return trial.visual; });
    EXPECT_EQ(visualTrials, 8);
    EXPECT_EQ(trials.size() - static_cast<std::size_t>(visualTrials), 12u);

    run.Type("m");
    ASSERT_TRUE(SettlesOnMenu(run));
    run.Type("4");
    EXPECT_TRUE(SettlesOn(run, ResultsTableScreen({0, "", visualAverage, auditoryAverage}),
                          kTableDeadline));
    run.Type("m");
    EXPECT_TRUE(SettlesOnMenu(run));
    EXPECT_TRUE(QuitFromMenu(run));
}

}  // namespace
}  // namespace zelvoria::e2e
