/*
 * Checks how the info panel starts and drifts, through its global record `InfoPanel`. The tests
 * set pause, steps and position by hand, call MoveInfoPanel and compare the record and the number
 * of random draws. Four draws mean a new rest and drift were chosen, two a refused step, none a
 * rest or step going on as planned.
 */
#include "sim_fixture.h"

namespace {

using InfoPanelTest = SimTest;

TEST_F(InfoPanelTest, StartsTwentyPixelsInFromTheBottomRight) {
    // 73 has bits 0, 3 and 6 set, so three skins: x is 1024 - 284 - 20 = 720. With all nine on a
    // width of 640, x is 640 - 692 - 20 = -72 and is not clamped.
    struct Case {
        uint32_t skinSelect;
        int32_t width, height, panelWidth, x, y;
    } cases[] = {{73, 1024, 768, 284, 720, 652},
                 {511, 800, 600, 692, 88, 484},
                 {511, 640, 480, 692, -72, 364}};
    for (const Case& c : cases) {
        MeasureArena(0, 0, c.width, c.height);
        Settings.SkinSelect = c.skinSelect;
        Settings.SkinCount = CountSkins(c.skinSelect);
        InfoPanel.dx = 1;
        InfoPanel.pauseLeft = 9;
        InitInfoPanel();
        EXPECT_EQ(InfoPanel.width, c.panelWidth);
        EXPECT_EQ(InfoPanel.height, 96);
        EXPECT_EQ(InfoPanel.x, c.x);
        EXPECT_EQ(InfoPanel.y, c.y);
        EXPECT_EQ(InfoPanel.dx, 1);  // motion untouched
        EXPECT_EQ(InfoPanel.pauseLeft, 9);
    }
}

TEST_F(InfoPanelTest, RestsThenDrawsARestAndADrift) {
    InitInfoPanel();
    GameRandom.Seed(0);  // 38, 7719, 21238, 2437
    MoveInfoPanel();     // uses up the initial pause
    EXPECT_EQ(DrawsSince(0), 0);
    EXPECT_EQ(InfoPanel.pauseLeft, 0);
    MoveInfoPanel();
    EXPECT_EQ(DrawsSince(0), 4);
    EXPECT_EQ(InfoPanel.pauseLeft, 538);
    EXPECT_EQ(InfoPanel.dx, 1);
    EXPECT_EQ(InfoPanel.dy, 0);
    EXPECT_EQ(InfoPanel.stepsLeft, 133);
    EXPECT_EQ(InfoPanel.x, 720);  // no step in that tick
    for (int i = 0; i < 538; ++i) MoveInfoPanel();
    EXPECT_EQ(InfoPanel.x, 720);
    uint32_t before = GameRandom.state;
    MoveInfoPanel();
    EXPECT_EQ(DrawsSince(before), 0);
    EXPECT_EQ(InfoPanel.x, 721);
    EXPECT_EQ(InfoPanel.stepsLeft, 132);
}

TEST_F(InfoPanelTest, StepsAreRefusedAtTheArenaEdges) {
    InitInfoPanel();  // 284 x 96 on 1024 x 768
    // The panel's far edge must stay below the arena's size: from x = 739 a step right would reach
    // 740 + 284 = 1024 and is refused, while from y = 670 a step down reaches 671 + 96 = 767 and
    // passes.
    struct Case {
        int32_t x, y, dx, dy;
        bool accepted;
    } cases[] = {
        {1024 - 284 - 1, 300, 1, 0, false},
        {1024 - 284 - 1, 300, 0, 1, true},
        {1024 - 284 - 1, 300, -1, -1, true},
        {0, 300, -1, 0, false},
        {0, 0, 0, -1, false},
        {300, 768 - 96 - 1, 0, 1, false},
        {300, 768 - 96 - 2, 1, 1, true},
    };
    for (const Case& c : cases) {
        InfoPanel.x = c.x;
        InfoPanel.y = c.y;
        InfoPanel.dx = c.dx;
        InfoPanel.dy = c.dy;
        InfoPanel.stepsLeft = 10;
        InfoPanel.pauseLeft = 0;
        uint32_t before = GameRandom.state;
        MoveInfoPanel();
        EXPECT_EQ(DrawsSince(before), c.accepted ? 0 : 2)
            << c.x << "," << c.y << " " << c.dx << "," << c.dy;
        EXPECT_EQ(InfoPanel.x, c.accepted ? c.x + c.dx : c.x);
        EXPECT_EQ(InfoPanel.y, c.accepted ? c.y + c.dy : c.y);
        EXPECT_EQ(InfoPanel.stepsLeft, c.accepted ? 9 : 10);
    }
}

TEST_F(InfoPanelTest, PanelWiderThanTheArenaNeverRestsAgain) {
    MeasureArena(0, 0, 640, 480);
    Settings.SkinSelect = 511;
    Settings.SkinCount = 9;
    InitInfoPanel();
    InfoPanel.pauseLeft = 0;
    InfoPanel.stepsLeft = 5;
    uint32_t before = GameRandom.state;
    // Each call is refused and draws two numbers, hence 4000. A refusal leaves stepsLeft alone, so
    // the drift never runs out and no new rest is drawn.
    for (int i = 0; i < 2000; ++i) MoveInfoPanel();
    EXPECT_EQ(DrawsSince(before), 4000);
    EXPECT_EQ(InfoPanel.x, -72);
    EXPECT_EQ(InfoPanel.stepsLeft, 5);
    EXPECT_EQ(InfoPanel.pauseLeft, 0);
}

TEST_F(InfoPanelTest, DriftOfNoStepsEndsAtOnce) {
    InitInfoPanel();
    InfoPanel.pauseLeft = 0;
    InfoPanel.stepsLeft = 0;
    uint32_t before = GameRandom.state;
    MoveInfoPanel();
    EXPECT_EQ(DrawsSince(before), 4);
    // `before` stays the same, so draws add up: this pause passes without any, and the call after
    // it draws four more.
    InfoPanel.pauseLeft = 1;
    InfoPanel.stepsLeft = 0;
    MoveInfoPanel();
    EXPECT_EQ(DrawsSince(before), 4);
    MoveInfoPanel();  // the next rest, straight after
    EXPECT_EQ(DrawsSince(before), 8);
}

}  // namespace
