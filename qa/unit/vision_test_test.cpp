// The vision test on the simulated platform: the instructions, the chart and the keys that end them.

#include <gtest/gtest.h>

#include <vector>

#include "console/console.hpp"
#include "console/sim_platform.hpp"
#include "screen_expectations.hpp"
#include "tests/vision_test.hpp"

namespace zelvoria {
namespace {

using qa::RowIs;
using qa::RowIsBlankOn;

struct TextRow {
    int row;
    const char* text;
};

constexpr TextRow kInstructionRows[] = {
    {6, "               Para probar su visión, colóquese  a una distancia"},
    {7, "            de unos 6 metros de la pantalla. Tápese un ojo con la"},
    {8, "            mano y, sin torcer  la vista, intente  leer en que "},
    {9, "            dirección apuntan los caracteres."},
    {10, "               A 6 metros de distancia, una  persona con visión"},
    {11, "            normal, es capaz de  leer con  facilidad  la línea"},
    {12, "            marcada 20/20."},
    {13, "               Repita el test con el otro ojo y después con los"},
    {14, "            dos juntos para poder evaluar su visión"},
    {15, "               Su capacidad para leer correctamente las líneas"},
    {16, "            que están por debajo de la indicada le permitirán"},
    {17, "            apreciar su agudeza visual."},
    {18, "               Regule el contraste y el brillo de su monitor si"},
    {19, "            si es necesario."},
};

// Rows 2 and 10 begin with code 255 (U+00A0), not with a space.
constexpr TextRow kChartRows[] = {
    {2, "            \u00A0▐█████████     ▐████████▌     █████████▌     ██▌▐██ ██▌"},
    {3, "             ▐██▄▄▄▄▄▄▄     ▐██ ██ ██▌     ▄▄▄▄▄▄▄██▌     ██▌▐██ ██▌"},
    {4, " 20/50       ▐██▀▀▀▀▀▀▀     ▐██ ██ ██▌     ▀▀▀▀▀▀▀██▌     ██▌▐██ ██▌"},
    {5, "             ▐█████████     ▐██ ██ ██▌     █████████▌     █████████▌"},
    {8, "                █▀▀▀▀      ▀▀▀▀█      █ █ █      █▀█▀█      █▀▀▀▀"},
    {9, " 20/40          █▀▀▀▀      ▀▀▀▀█      █ █ █      █ █ █      █▀▀▀▀"},
    {10, "             \u00A0  ▀▀▀▀▀      ▀▀▀▀▀      ▀▀▀▀▀      ▀ ▀ ▀      ▀▀▀▀▀"},
    {12, "                   █▀▀▀    █▀▀█    █  █    █▀▀█    ▀▀▀█    █  █"},
    {13, " 20/30             █▄▄▄    █  █    █▄▄█    █  █    ▄▄▄█    █▄▄█"},
    {15, "                      ▄▄▄    ▄▄▄    ▄ ▄    ▄▄▄    ▄▄▄    ▄ ▄"},
    {16, " 20/20                █ █    █▄▄    █▄█    █ █    ▄▄█    █▄█"},
    {18, " 20/15                ▐▄▌  ▐▀▌  ▐▀▌  ▐▄▌  ▐▀▌  ▐▄▌  ▐▀▌  ▐▄▌"},
    {20, " 20/10                  U  ∩  ∩  U  U  ∩  U  ∩  ∩  U  ∩  U  "},
    {22, " 20/5                     n u n u n n u n u u n n u u n n   "},
};

// Runs the vision test as the menu calls it, keeping the screen presented at each wait for a key.
struct VisionRun {
    SimPlatform sim;
    Console console{sim, sim.Speaker()};
    RunResults results;
    std::vector<Screen> screensAtWaits;

    VisionRun() {
        console.SetColor(PcColor::Yellow, PcColor::Black);  // what the menu leaves in force
        sim.OnWait([this](SimPlatform& s) { screensAtWaits.push_back(s.Presented()); });
    }
    // Each key is typed one tick after the previous one.
    void Run(const std::vector<KeyText>& keys) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            sim.PressAt(PitInstant{} + PitDuration::Ticks(static_cast<std::int64_t>(i) + 1), keys[i]);
        }
        VisionTest(console, results);
    }
};

TEST(VisionTest, InstructionsScreenCellByCell) {
    VisionRun run;
    run.Run({OrdinaryKey('a'), OrdinaryKey('b')});
    ASSERT_EQ(run.screensAtWaits.size(), 2u);
    const Screen& s = run.screensAtWaits[0];

    for (int row : {1, 2, 5, 20, 22, 23, 24, 25}) EXPECT_TRUE(RowIsBlankOn(s, row, PcColor::Black)) << row;
    EXPECT_TRUE(RowIs(s, 3, {{"                             TEST DE VISION", PcColor::LightMagenta, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 4, {{"                             ==============", PcColor::LightMagenta, PcColor::Black}}));
    for (const TextRow& r : kInstructionRows) EXPECT_TRUE(RowIs(s, r.row, {{r.text, PcColor::LightGrey, PcColor::Black}}));
    EXPECT_TRUE(RowIs(s, 21, {{"               Pulse una tecla para comenzar el test...", PcColor::LightGrey, PcColor::Black}}));
    EXPECT_EQ(s.CursorRow(), 21);
    EXPECT_EQ(s.CursorColumn(), 56);
}

TEST(VisionTest, ChartCellByCellInBlackOnLightGrey) {
    VisionRun run;
    run.Run({OrdinaryKey('a'), OrdinaryKey('b')});
    ASSERT_EQ(run.screensAtWaits.size(), 2u);
    const Screen& s = run.screensAtWaits[1];

    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const Cell& cell = s.At(row, column);
            ASSERT_EQ(cell.foreground, PcColor::Black) << row << "," << column;
            ASSERT_EQ(cell.background, PcColor::LightGrey) << row << "," << column;
        }
    }
    for (const TextRow& r : kChartRows) EXPECT_TRUE(RowIs(s, r.row, {{r.text, PcColor::Black, PcColor::LightGrey}}));
    EXPECT_EQ(s.At(2, 13).code, 255);
    EXPECT_EQ(s.At(10, 14).code, 255);
    for (int row : {1, 6, 7, 11, 14, 17, 19, 21, 23, 25}) EXPECT_TRUE(RowIsBlankOn(s, row, PcColor::LightGrey)) << row;
    EXPECT_TRUE(qa::CellsAre(s, 24, 1, {{std::string(20, ' '), PcColor::Black, PcColor::LightGrey},
                                        {"* Pulse una tecla cuando haya finalizado *", PcColor::Black, PcColor::LightGrey},
                                        {std::string(18, ' '), PcColor::Black, PcColor::LightGrey}}));
    EXPECT_EQ(s.CursorRow(), 24);
    EXPECT_EQ(s.CursorColumn(), 63);
}

TEST(VisionTest, AnyKeyEndsEachScreen) {
    const KeyText keys[] = {OrdinaryKey('x'), OrdinaryKey(' '), OrdinaryKey('\r'), OrdinaryKey(27),
                            OrdinaryKey('3'), ExtendedKey(0x3B) /* F1 */, ExtendedKey(0x48) /* up */,
                            ExtendedKey(0x2D) /* Alt+X */};
    for (const KeyText& key : keys) {
        VisionRun run;
        run.Run({key, key});
        EXPECT_EQ(run.screensAtWaits.size(), 2u) << int(key.back());
        EXPECT_EQ(run.sim.PendingScriptedKeys(), 0u);
        EXPECT_EQ(run.console.ReadKey(), "") << "each screen takes one key";
    }
}

TEST(VisionTest, AKeyTypedAheadEndsTheInstructionsAtOnce) {
    VisionRun run;
    run.sim.Press(ExtendedKey(0x50));
    run.Run({OrdinaryKey('z')});
    ASSERT_EQ(run.screensAtWaits.size(), 1u);
    EXPECT_TRUE(RowIs(run.screensAtWaits[0], 2, {{kChartRows[0].text, PcColor::Black, PcColor::LightGrey}}));
}

TEST(VisionTest, LeavesTheScreenClearedToLightGreyInBlackOnGrey) {
    VisionRun run;
    run.Run({OrdinaryKey('a'), OrdinaryKey('b')});
    const Screen& s = run.console.GetScreen();
    for (int row = 1; row <= Screen::kRows; ++row) EXPECT_TRUE(RowIsBlankOn(s, row, PcColor::LightGrey)) << row;
    EXPECT_EQ(s.Pen().foreground, PcColor::Black);
    EXPECT_EQ(s.Pen().background, PcColor::LightGrey);
    EXPECT_EQ(s.CursorRow(), 1);
    EXPECT_EQ(s.CursorColumn(), 1);
}

}  // namespace
}  // namespace zelvoria
