// The program shell on the simulated platform: the notice, the menu and its dispatch.

#include <gtest/gtest.h>

#include <vector>

#include "console/console.hpp"
#include "console/run_ended.hpp"
#include "console/sim_platform.hpp"
#include "screen_expectations.hpp"
#include "shell/main_menu.hpp"
#include "shell/program.hpp"

namespace zelvoria {
namespace {

using qa::RowIs;
using qa::RowIsBlank;

// Answers each wait for a key with the next key of a list and keeps the screen seen at each wait.
struct KeyByKey {
    explicit KeyByKey(SimPlatform& sim, std::vector<KeyText> keys) : keys_(std::move(keys)) {
        sim.OnWait([this](SimPlatform& s) {
            screensAtWaits.push_back(s.Presented());
            if (next_ < keys_.size()) s.Press(keys_[next_++]);
        });
    }
    std::vector<Screen> screensAtWaits;

private:
    std::vector<KeyText> keys_;
    std::size_t next_ = 0;
};

void ExpectNotice(const Screen& s) {
    for (int row = 1; row <= 6; ++row) EXPECT_TRUE(RowIsBlank(s, row));
    EXPECT_TRUE(RowIs(s, 7, {{"                             * IMPORTANTE * ", PcColor::LightGreen, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 8, {{"                             ==============", PcColor::LightGreen, PcColor::Black}}));
    EXPECT_TRUE(RowIsBlank(s, 9));
    EXPECT_TRUE(RowIs(s, 10, {{"               Estos tests no pretenden reemplazar sus regulares", PcColor::Magenta, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 11, {{"            visitas al Doctor. Sólo pueden  ser  usados de forma", PcColor::Magenta, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 12, {{"            orientativa y, en ningún  caso, pueden  sustituir el", PcColor::Magenta, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 13, {{"            diagnóstico del Médico.", PcColor::Magenta, PcColor::Black}}));
    for (int row = 14; row <= 16; ++row) EXPECT_TRUE(RowIsBlank(s, row));
    EXPECT_TRUE(RowIs(s, 17, {{"               Pulse una tecla para seguir...", PcColor::LightCyan, PcColor::Black}}));
    for (int row = 18; row <= 25; ++row) EXPECT_TRUE(RowIsBlank(s, row));
    EXPECT_EQ(s.CursorRow(), 18);
    EXPECT_EQ(s.CursorColumn(), 1);
}

void ExpectMenu(const Screen& s) {
    constexpr const char* kEmpty = "                        ║                        ║";
    for (int row : {1, 2, 7, 8, 22, 23, 24, 25}) EXPECT_TRUE(RowIsBlank(s, row)) << row;
    EXPECT_TRUE(RowIs(s, 3, {{"                             ╔══════════════╗", PcColor::LightGreen, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 4, {{"                             ║", PcColor::LightGreen, PcColor::Black}, {" * ZELVORIA *", PcColor::Magenta, PcColor::Black}, {" ║", PcColor::LightGreen, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 5, {{"                             ╚══════════════╝", PcColor::LightGreen, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 6, {{"                            Zelvoria Team 2026", PcColor::Brown, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 9, {{"                        ╔════════════════════════╗", PcColor::Yellow, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 10, {{"                        ║ ", PcColor::Yellow, PcColor::Black}, {"       OPCIONES  ", PcColor::Magenta, PcColor::Black}, {"      ║", PcColor::Yellow, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 11, {{"                        ╟────────────────────────╢", PcColor::Yellow, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 12, {{"                        ║  1)", PcColor::Yellow, PcColor::Black}, {" Test de Reflejos.", PcColor::Cyan, PcColor::Black}, {"  ║", PcColor::Yellow, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 14, {{"                        ║  2)", PcColor::Yellow, PcColor::Black}, {" Test de Audición.", PcColor::Cyan, PcColor::Black}, {"  ║", PcColor::Yellow, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 16, {{"                        ║  3)", PcColor::Yellow, PcColor::Black}, {" Test de Visión.  ", PcColor::Cyan, PcColor::Black}, {"  ║", PcColor::Yellow, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 18, {{"                        ║  4)", PcColor::Yellow, PcColor::Black}, {" Resultados 1 y 2.", PcColor::Cyan, PcColor::Black}, {"  ║", PcColor::Yellow, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 20, {{"                        ║  0)", PcColor::Yellow, PcColor::Black}, {" Fin.            ", PcColor::LightGreen, PcColor::Black}, {"   ║", PcColor::Yellow, PcColor::Black}}));
    for (int row : {13, 15, 17, 19}) EXPECT_TRUE(RowIs(s, row, {{kEmpty, PcColor::Yellow, PcColor::Black}})) << row;
    EXPECT_TRUE(RowIs(s, 21, {{"                        ╚════════════════════════╝", PcColor::Yellow, PcColor::Black}}));
    EXPECT_EQ(s.CursorRow(), 22);
    EXPECT_EQ(s.CursorColumn(), 1);
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) ASSERT_EQ(s.At(row, column).background, PcColor::Black);
    }
}

TEST(Shell, ShowsTheNoticeThenTheMenuAndEndsOnZero) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    KeyByKey keys(sim, {"x", "0"});
    EXPECT_EQ(RunProgram(console), 0);
    ASSERT_EQ(keys.screensAtWaits.size(), 2u);
    ExpectNotice(keys.screensAtWaits[0]);
    ExpectMenu(keys.screensAtWaits[1]);
    // "0" leaves the screen cleared to black and empty, in yellow on black.
    const Screen& last = sim.Presented();
    for (int row = 1; row <= 25; ++row) EXPECT_TRUE(qa::RowIsBlankOn(last, row, PcColor::Black));
    EXPECT_EQ(last.Pen().foreground, PcColor::Yellow);
}

TEST(Shell, TheKeyThatEndsTheNoticeIsNeverAMenuChoice) {
    for (const char* choice : {"0", "1", "2", "3", "4"}) {
        SimPlatform sim;
        Console console(sim, sim.Speaker());
        KeyByKey keys(sim, {choice, "0"});
        EXPECT_EQ(RunProgram(console), 0);
        ASSERT_EQ(keys.screensAtWaits.size(), 2u) << choice;
        ExpectMenu(keys.screensAtWaits[1]);
    }
}

TEST(Shell, AKeyTypedWhileTheMenuIsDrawnIsActedOnAtOnce) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    KeyByKey keys(sim, {});
    sim.Press("x");
    sim.Press("0");
    EXPECT_EQ(RunProgram(console), 0);
    EXPECT_TRUE(keys.screensAtWaits.empty());  // neither screen had to wait
}

TEST(Shell, EveryKeyThatIsNoChoiceRedrawsTheMenu) {
    const std::vector<KeyText> others = {ExtendedKey(59), ExtendedKey(72), "a", " ", "\r", "\x1b",
                                         ExtendedKey(30), OrdinaryKey(164), "5", "00"};
    std::vector<KeyText> script = {"x"};
    script.insert(script.end(), others.begin(), others.end());
    script.push_back("0");
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    KeyByKey keys(sim, script);
    EXPECT_EQ(RunProgram(console), 0);
    ASSERT_EQ(keys.screensAtWaits.size(), others.size() + 2);
    for (std::size_t i = 1; i < keys.screensAtWaits.size(); ++i) ExpectMenu(keys.screensAtWaits[i]);
}

TEST(Shell, TheMenuIsDrawnOnBlackWhateverColoursTheLastScreenLeft) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    KeyByKey keys(sim, {"0"});
    console.SetColor(PcColor::Black, PcColor::LightGrey);
    console.ClearScreen();
    RunResults results;
    MainMenu(console, results);
    ASSERT_EQ(keys.screensAtWaits.size(), 1u);
    ExpectMenu(keys.screensAtWaits[0]);
}

TEST(Shell, EndingWaitsForQueuedTonesToSound) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    sim.Press("x");
    sim.Press("0");
    console.Tone(440, 10);
    EXPECT_EQ(RunProgram(console), 0);
    EXPECT_EQ(sim.Now(), sim.Tones().back().end);
}

TEST(Shell, CtrlBreakAtTheMenuEndsTheRunAtOnceWithStatus130) {
    SimPlatform sim;
    Console console(sim, sim.Speaker());
    KeyByKey keys(sim, {"x"});
    sim.BreakAt(PitInstant{1000});
    sim.PressAt(PitInstant{2000}, "a");
    try {
        RunProgram(console);
        FAIL() << "the run went on after Ctrl+Break";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.exitStatus, 130);
    }
    // It ended in the menu's wait, at the break, with the menu as it was and the key not taken.
    EXPECT_EQ(sim.Now(), PitInstant{1000});
    EXPECT_EQ(sim.PendingScriptedKeys(), 1u);
    ExpectMenu(console.GetScreen());
    ExpectMenu(keys.screensAtWaits.back());
}

}  // namespace
}  // namespace zelvoria
