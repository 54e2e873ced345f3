// The vision test on the simulated platform: the instructions, the chart and the keys that end them.

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/sim_platform.hpp"
#include "option_screens.hpp"
#include "screen_model_check.hpp"
#include "scripted_user.hpp"
#include "tests/vision_test.hpp"

namespace zelvoria {
namespace {

using qa::ScreenIs;
using qa::ScriptedUser;
using qa::VisionChartScreen;
using qa::VisionInstructionsScreen;

// The vision test as the menu calls it: yellow on black in force.
struct Vision {
    // Declared first because the console and the user are both built on it; members are
    // initialised in this order and destroyed in reverse.
    SimPlatform sim;
    Console console{sim, sim.Speaker()};
    ScriptedUser user{sim};
    RunResults results;

    // Lay down the script or press keys before calling this: VisionTest waits for a key on each of
    // its screens before it returns.
    void Run() {
        console.SetColor(PcColor::Yellow, PcColor::Black);
        VisionTest(console, results);
    }
};

TEST(VisionTest, ShowsTheInstructionsThenTheChartEachUntilAKey) {
    Vision vision;
    vision.user.Sees(VisionInstructionsScreen()).After(PitDuration::Ticks(1)).Press("a")
        .Sees(VisionChartScreen()).After(PitDuration::Ticks(1)).Press("b");
    vision.Run();
    EXPECT_TRUE(vision.user.FinishedTheScript());
    EXPECT_EQ(vision.user.KeyRequests(), 2);
}

TEST(VisionTest, AnyKeyEndsEachScreen) {
    const KeyText keys[] = {OrdinaryKey('x'), OrdinaryKey(' '), OrdinaryKey('\r'), OrdinaryKey(27),
                            OrdinaryKey('3'), ExtendedKey(0x3B) /* F1 */, ExtendedKey(0x48) /* up */,
                            ExtendedKey(0x2D) /* Alt+X */};
    // A fresh Vision for each key keeps screens, scripts and leftover keys from carrying over
    // between cases.
    for (const KeyText& key : keys) {
        SCOPED_TRACE(int(key.back()));
        Vision vision;
        vision.user.Sees(VisionInstructionsScreen()).Press(key).Sees(VisionChartScreen()).Press(key);
        vision.Run();
        EXPECT_TRUE(vision.user.FinishedTheScript());
        EXPECT_EQ(vision.user.KeyRequests(), 2);
        // An extended key must be taken whole, like an ordinary one. Anything left of it would
        // reach whatever reads the keyboard after the test.
        EXPECT_EQ(vision.sim.PendingScriptedKeys(), 0u);
        EXPECT_EQ(vision.console.ReadKey(), "") << "each screen takes one key";
    }
}

// The key is waiting before the run starts, so the instructions end without asking the user for
// one. The script therefore begins at the chart, and the only key request counted is the chart's.
TEST(VisionTest, AKeyTypedAheadEndsTheInstructionsAtOnce) {
    Vision vision;
    vision.sim.Press(ExtendedKey(0x50));
    vision.user.Sees(VisionChartScreen()).Press("z");
    vision.Run();
    EXPECT_TRUE(vision.user.FinishedTheScript());
    EXPECT_EQ(vision.user.KeyRequests(), 1);
}

TEST(VisionTest, LeavesTheScreenClearedToLightGreyInBlackOnGrey) {
    Vision vision;
    vision.user.Sees(VisionInstructionsScreen()).Press("a").Sees(VisionChartScreen()).Press("b");
    vision.Run();
    EXPECT_TRUE(vision.user.FinishedTheScript());
    const Screen& shown = vision.console.GetScreen();
    EXPECT_TRUE(ScreenIs(shown, qa::ExpectedScreen(PcColor::LightGrey, PcColor::Black).CursorAt(1, 1)));
    // The pen is checked apart from the cells because it colours the text written next: the caller
    // gets black on light grey back, not the yellow on black that Run set.
    EXPECT_EQ(shown.Pen().foreground, PcColor::Black);
    EXPECT_EQ(shown.Pen().background, PcColor::LightGrey);
}

}  // namespace
}  // namespace zelvoria
