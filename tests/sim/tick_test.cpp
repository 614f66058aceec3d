/*
 * Steps small hand-built worlds through SimulateTick and checks movement, deaths, walls, flames,
 * bombs, restarts and the SimTime rebase against exact tick numbers and draw counts. A test that
 * needs a certain random outcome writes it into the variables of this namespace, lets SeedWhere
 * search for a seed whose first draws give it, and seeds GameRandom just before the tick. The
 * variables are needed because SeedWhere takes a plain function pointer, which cannot carry
 * captured values. The predicates must draw in the same order as the rule they stand for, and
 * nothing may draw between the seeding and the tick under test.
 */
#include "sim_fixture.h"

#include <algorithm>
#include <string>

#include "sim/tick.h"

namespace {

class TickTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        // A lone skin would restart the run at the end of every tick.
        Settings.DoRestart = 0;
    }
};

// Draw outcomes wanted by a test, read by the predicates below.
int32_t wantedDx, wantedDy, wantedSteps;

// Remainders 0, 1 and 2 stand for steps of 1, 0 and -1. The && operators fix the order of the
// draws: dx, dy, then the step count.
bool DirectionDraws(GameRandomGenerator& g) {
    return 1 - g.Next() % 3 == wantedDx && 1 - g.Next() % 3 == wantedDy &&
           g.Next() % 250 == wantedSteps;
}

// `steps` must lie in 0..249 and dx and dy in -1..1, or no seed can match and SeedWhere reports a
// failure.
void SeedDirection(int32_t dx, int32_t dy, int32_t steps) {
    wantedDx = dx;
    wantedDy = dy;
    wantedSteps = steps;
    GameRandom.Seed(SeedWhere(DirectionDraws));
}

TEST_F(TickTest, ChoosingADirectionTakesThreeDrawsAndSetsTheFacing) {
    struct Case {
        // A horizontal part decides the facing, so (1, -1) gives 3 and (-1, 1) gives 6; dy counts
        // when dx is 0. The order of the cases matters: (0, -1) sets 9 just before (0, 0) has to
        // keep it.
        int32_t dx, dy, frameBase;
    } cases[] = {{1, -1, 3}, {1, 1, 3}, {-1, 1, 6}, {0, 1, 0}, {0, -1, 9}, {0, 0, 9}};
    Player* p = AddPlayer(300, 300, 0);
    p->frameBase = 9;  // kept by a (0, 0) direction
    for (const Case& c : cases) {
        p->stepsLeft = 0;
        SeedDirection(c.dx, c.dy, 7);
        uint32_t before = GameRandom.state;
        SimulateTick();
        EXPECT_EQ(DrawsSince(before), 3);
        EXPECT_EQ(p->dx, c.dx);
        EXPECT_EQ(p->dy, c.dy);
        EXPECT_EQ(p->stepsLeft, 7);
        EXPECT_EQ(p->frameBase, c.frameBase) << c.dx << "," << c.dy;
        EXPECT_EQ(p->x, 300);  // no step in the choosing tick
        EXPECT_EQ(p->y, 300);
    }
    SimulateTick();  // (0, 0) came last: stands, no draw
    EXPECT_EQ(p->x, 300);
    EXPECT_EQ(p->stepsLeft, 6);
    // Setting the direction by hand leaves the 6 remaining steps in force, so this tick walks
    // instead of drawing: one diagonal step to (301, 299), with 5 left.
    p->dx = 1;
    p->dy = -1;
    SimulateTick();
    EXPECT_EQ(p->x, 301);
    EXPECT_EQ(p->y, 299);
    EXPECT_EQ(p->stepsLeft, 5);
}

// It is the target of the step that is tested, not the present position: from x = 1001 the step to
// 1002 is refused, while from 1000 the step to 1001 is allowed. The diagonal case at the bottom
// edge shows that one blocked axis cancels the whole step, with no sliding along x.
TEST_F(TickTest, BlockedStepStopsThePlayer) {
    struct Case {
        int32_t x, y, dx, dy;
        bool blocked;
    } cases[] = {
        {1024 - 23, 300, 1, 0, true}, {1024 - 24, 300, 1, 0, false}, {23, 300, -1, 0, true},
        {300, 23, 0, -1, true},       {300, 768 - 23, 1, 1, true},   {300, 768 - 24, 0, 1, false},
        {200, 200, 1, 0, true},  // a wall centred at (216, 200) is 15 pixels from (201, 200)
    };
    AddWall(13, 12);  // centre (216, 200)
    for (const Case& c : cases) {
        Player* p = AddPlayer(c.x, c.y, 0);
        p->dx = c.dx;
        p->dy = c.dy;
        p->stepsLeft = 9;
        p->walkPhase = 2;
        p->walkTimer = 4;
        uint32_t before = GameRandom.state;
        SimulateTick();
        EXPECT_EQ(DrawsSince(before), 0);
        if (c.blocked) {
            EXPECT_EQ(p->x, c.x);
            EXPECT_EQ(p->y, c.y);
            EXPECT_EQ(p->dx, 0);
            EXPECT_EQ(p->dy, 0);
            EXPECT_EQ(p->stepsLeft, 0);
            EXPECT_EQ(p->walkPhase, 0);
            EXPECT_EQ(p->walkTimer, 0);
            // The blocked step took no draws itself; it left stepsLeft at 0, which makes this
            // following tick take the three direction draws.
            SimulateTick();  // chooses a new direction
            EXPECT_EQ(DrawsSince(before), 3);
        } else {
            EXPECT_EQ(p->x, c.x + c.dx);
            EXPECT_EQ(p->y, c.y + c.dy);
            EXPECT_EQ(p->stepsLeft, 8);
        }
        // ClearWorld removes the wall together with the player, so the next case needs a new one.
        ClearWorld();
        AddWall(13, 12);
    }
}

TEST_F(TickTest, WalkingPosesAlternateEveryTenMovingTicks) {
    Player* p = AddPlayer(300, 300, 0);
    p->dx = 1;
    p->stepsLeft = 25;
    std::string poses;
    for (int i = 0; i < 25; ++i) {
        SimulateTick();
        poses += static_cast<char>('0' + p->walkPhase);
    }
    // The first moving tick leaves standing pose 0 for pose 1, and 25 ticks split into 10, 10 and
    // 5.
    EXPECT_EQ(poses, "1111111111222222222211111");
    EXPECT_EQ(p->x, 325);
    // A new non-zero direction keeps the poses running.
    SeedDirection(-1, 0, 30);
    SimulateTick();
    EXPECT_EQ(p->walkPhase, 1);
    // The fifth tick of a pose has timer value 4, counted from 0. The choosing tick makes no step
    // and leaves the timer alone; the step after it brings 5.
    EXPECT_EQ(p->walkTimer, 4);
    SimulateTick();
    EXPECT_EQ(p->x, 324);
    EXPECT_EQ(p->walkTimer, 5);
    // A standing direction puts the player back in its standing pose.
    p->stepsLeft = 0;
    SeedDirection(0, 0, 30);
    SimulateTick();
    EXPECT_EQ(p->walkPhase, 0);
    EXPECT_EQ(p->walkTimer, 0);
    // The facing is still that of the walk to the left, since a (0, 0) direction does not change
    // it.
    EXPECT_EQ(p->frameBase, 6);
    SimulateTick();
    EXPECT_EQ(p->walkPhase, 0);
    EXPECT_EQ(p->x, 324);
}

TEST_F(TickTest, DeathFramesLastThirteenTicksAndTheBodyGoesAtTPlus104) {
    Settings.WallSpawn = 0;
    const int32_t T = 1000;
    // SimulateTick advances SimTime first, so starting at T - 1 makes the next call tick T.
    World.SimTime = T - 1;
    Player* p = AddPlayer(168, 168, 4);
    AddPlayer(600, 600, 1);
    AddBomb(10, 10, 1)->explodeAt = T;
    SimulateTick();  // tick T: the flame reaches p in the bomb pass
    ASSERT_TRUE(p->dying);
    EXPECT_EQ(p->frameBase, 12);
    for (int32_t j = 1; j < 104; ++j) {
        SimulateTick();
        // Eight frames, 12 to 19, of 13 ticks each make the 104 ticks: frame 13 starts at T + 13,
        // and T + 103 still shows 12 + 7 = 19.
        ASSERT_EQ(p->frameBase, 12 + j / 13) << "tick T+" << j;
    }
    // The counters change when the body is removed, not when the flame hits: on the last tick of
    // dying the player is still counted as alive.
    EXPECT_EQ(World.TotalDeaths, 0);
    EXPECT_EQ(World.AliveBySkin[4], 1);
    uint32_t before = GameRandom.state;
    SimulateTick();  // T + 104
    EXPECT_EQ(World.SimTime, T + 104);
    EXPECT_EQ(DrawsSince(before), 1);  // the wall draw, taken with WallSpawn 0 too
    EXPECT_EQ(ListOf(World.players).size(), 1u);
    EXPECT_EQ(World.TotalAlive, 1);
    EXPECT_EQ(World.AliveBySkin[4], 0);
    EXPECT_EQ(World.DeathsBySkin[4], 1);
    EXPECT_EQ(World.TotalDeaths, 1);
    EXPECT_EQ(World.walls, nullptr);
}

TEST_F(TickTest, RemovalsDuringThePassKeepTheOtherPlayersInOrder) {
    Settings.WallSpawn = 0;
    // List from the head: dead, alive, dead, dead, alive, dead.
    const bool dead[] = {true, false, true, true, false, true};
    std::vector<Player*> survivors;
    // New players go to the head of the list, so adding from 5 down to 0 puts player 0 first. The
    // pattern covers a removal at the head, two in a row in the middle and one at the tail.
    // Spacing of 80 pixels keeps the players from meeting.
    for (int i = 5; i >= 0; --i) {
        Player* p = AddPlayer(40 + 80 * i, 300, i % 3);
        if (dead[i]) {
            p->dying = true;
            // Frame 19 with stepsLeft 12 is the last tick of the last death frame, so the next
            // SimulateTick removes the player.
            p->frameBase = 19;
            p->stepsLeft = 12;
        } else {
            // Inserted at the front to mirror the list, where a later player stands before an
            // earlier one.
            survivors.insert(survivors.begin(), p);
        }
    }
    SimulateTick();
    EXPECT_EQ(ListOf(World.players), survivors);
    EXPECT_EQ(World.TotalAlive, 2);
    EXPECT_EQ(World.TotalDeaths, 4);
    EXPECT_EQ(World.DeathsBySkin[0] + World.DeathsBySkin[1] + World.DeathsBySkin[2], 4);
}

// A crowded arena passes 2^31 deaths in about 317 days of running.
TEST_F(TickTest, DeathCountsGoOnPastThirtyTwoBits) {
    Settings.WallSpawn = 0;
    // Held in 64 bits so that the expected sums do not overflow either. Two of the three deaths
    // are of skin 4, so its counter must reach INT32_MAX + 2 and the total INT32_MAX + 3.
    const int64_t before = INT32_MAX;
    World.TotalDeaths = before;
    World.DeathsBySkin[4] = before;
    World.DeathsBySkin[2] = 7;
    for (int32_t skin : {4, 4, 2}) {
        Player* p = AddPlayer(100 + 60 * skin, 300, skin);
        p->dying = true;
        p->frameBase = 19;
        p->stepsLeft = 12;
    }
    SimulateTick();
    EXPECT_EQ(World.TotalAlive, 0);
    EXPECT_EQ(World.TotalDeaths, before + 3);
    EXPECT_EQ(World.DeathsBySkin[4], before + 2);
    EXPECT_EQ(World.DeathsBySkin[2], 8);
}

TEST_F(TickTest, DyingPlayersMeetNobody) {
    // The players stand 5 pixels apart and BombSpawn is raised, so that a meeting would show
    // itself as a draw or a bomb.
    Settings.BombSpawn = 1000;
    AddPlayer(305, 300, 1);
    Player* p = AddPlayer(300, 300, 0);
    p->dying = true;
    uint32_t before = GameRandom.state;
    SimulateTick();
    EXPECT_EQ(DrawsSince(before), 0);
    EXPECT_EQ(World.bombs, nullptr);
}

// Cluster draws after the WallSpawn draw: n - 1 as the length draw, then the
// direction and axis draws of each step.
int32_t wallDraw = -1;  // the WallSpawn draw % 100, any when negative
int32_t clusterLength;
int32_t clusterSteps[4][2];  // {direction draw % 2, axis draw % 2}
// A negative wallDraw accepts any value, but the draw is still consumed to keep the later ones in
// step. A match takes 2 + 2 * (clusterLength - 1) draws, 6 for a length of 3. clusterSteps has
// four rows, so clusterLength may be at most 5.
bool ClusterDraws(GameRandomGenerator& g) {
    int32_t draw = g.Next() % 100;
    if (wallDraw >= 0 && draw != wallDraw) return false;
    if (g.Next() % 64 + 1 != clusterLength) return false;
    for (int i = 0; i + 1 < clusterLength; ++i) {
        if (g.Next() % 2 != clusterSteps[i][0] || g.Next() % 2 != clusterSteps[i][1]) return false;
    }
    return true;
}

// Direction 1 adds 16 pixels and 0 subtracts them; axis 1 is x and 0 is y. For "right, down" the
// walk goes from cell (10, 10) to (11, 10) and then (11, 11). "back onto itself" returns to a cell
// that already has a wall, so two walls come from three positions, yet all 6 draws are taken. A
// WallSpawn draw that fails ends the matter after 1 draw, with no length draw.
TEST_F(TickTest, ADeathLeavesARandomWalkOfWalls) {
    struct Step {
        int32_t direction, axis;
    };
    struct Case {
        const char* what;
        int32_t wallSpawn, wallDraw, length;
        Step steps[3];
        bool neighbour;  // another player near the dead player's cell
        std::vector<std::pair<int32_t, int32_t>> walls;  // cells, newest first
        int draws;
    } cases[] = {
        {"single", 100, -1, 1, {}, false, {{10, 10}}, 2},
        {"draw below WallSpawn", 30, 29, 1, {}, false, {{10, 10}}, 2},
        {"draw at WallSpawn", 30, 30, 1, {}, false, {}, 1},
        {"WallSpawn 0", 0, 0, 1, {}, false, {}, 1},
        {"right, down", 100, -1, 3, {{1, 1}, {1, 0}}, false, {{11, 11}, {11, 10}, {10, 10}}, 6},
        {"left, up", 100, -1, 3, {{0, 1}, {0, 0}}, false, {{9, 9}, {9, 10}, {10, 10}}, 6},
        {"back onto itself", 100, -1, 3, {{1, 1}, {0, 1}}, false, {{11, 10}, {10, 10}}, 6},
        {"neighbour", 100, -1, 1, {}, true, {}, 2},
    };
    for (const Case& c : cases) {
        Settings.WallSpawn = c.wallSpawn;
        wallDraw = c.wallDraw;
        Player* p = AddPlayer(170, 165, 0);  // cell (10, 10)
        p->dying = true;
        p->frameBase = 19;
        p->stepsLeft = 12;
        // Exactly 15 pixels from the centre (168, 168) on both axes, near enough to keep the wall
        // out. It is marked as dying so that it meets nobody and adds no draws.
        if (c.neighbour) AddPlayer(168 + 15, 168 - 15, 1)->dying = true;
        clusterLength = c.length;
        for (int i = 0; i < c.length - 1; ++i) {
            clusterSteps[i][0] = c.steps[i].direction;
            clusterSteps[i][1] = c.steps[i].axis;
        }
        // Seeded after the players are placed, so that the chosen draws are all left for the tick.
        GameRandom.Seed(SeedWhere(ClusterDraws));
        uint32_t before = GameRandom.state;
        SimulateTick();
        EXPECT_EQ(DrawsSince(before), c.draws) << c.what;
        std::vector<std::pair<int32_t, int32_t>> walls;
        // Turns a cell centre back into its cell: 168 gives (168 - 8) / 16 = 10.
        for (Wall* w : ListOf(World.walls)) walls.emplace_back((w->x - 8) / 16, (w->y - 8) / 16);
        EXPECT_EQ(walls, c.walls) << c.what;
        ClearWorld();
    }
    // The variable outlives this test, and the next user of ClusterDraws expects any WallSpawn
    // draw to pass.
    wallDraw = -1;
}

TEST_F(TickTest, ClusterWalkStopsAtTheArenaEdgeAndSurvivesFailedWalls) {
    Settings.WallSpawn = 100;
    // Dead player at the top edge, walking up: one wall, then off the arena.
    Player* p = AddPlayer(100, 10, 0);
    p->dying = true;
    p->frameBase = 19;
    p->stepsLeft = 12;
    clusterLength = 3;
    clusterSteps[0][0] = 0;  // -16
    clusterSteps[0][1] = 0;  // on y
    clusterSteps[1][0] = 1;
    clusterSteps[1][1] = 1;
    GameRandom.Seed(SeedWhere(ClusterDraws));
    uint32_t before = GameRandom.state;
    SimulateTick();
    // Wall draw, length draw and the two draws of the first step. That step takes y from 10 to -6,
    // off the arena, so the second step is never drawn.
    EXPECT_EQ(DrawsSince(before), 4);
    ASSERT_EQ(ListOf(World.walls).size(), 1u);
    EXPECT_EQ(World.walls->x, 104);
    EXPECT_EQ(World.walls->y, 8);
    ClearWorld();

    // Walking right from x = right - 16: x = right itself still takes a wall
    // (its cell lies past the edge), right + 16 is off the arena.
    p = AddPlayer(1008, 300, 0);
    p->dying = true;
    p->frameBase = 19;
    p->stepsLeft = 12;
    clusterLength = 4;
    for (int i = 0; i < 3; ++i) {
        clusterSteps[i][0] = 1;
        clusterSteps[i][1] = 1;
    }
    GameRandom.Seed(SeedWhere(ClusterDraws));
    SimulateTick();
    std::vector<int32_t> xs;
    for (Wall* w : ListOf(World.walls)) xs.push_back(w->x);
    // The walk moves the player's own position, not the cell centre: 1008 lies in cell 63 with
    // centre 1016, 1024 in cell 64 with centre 1032, and 1040 ends it. Newest comes first.
    EXPECT_EQ(xs, (std::vector<int32_t>{1032, 1016}));
    ClearWorld();

    // Every wall allocation fails: the walk still takes all its steps.
    p = AddPlayer(170, 165, 0);
    p->dying = true;
    p->frameBase = 19;
    p->stepsLeft = 12;
    clusterLength = 3;
    // Refuses walls alone, so other records can still be made. The steps to the right left over
    // from the part above serve again, and from x = 170 they stay inside the arena. TearDown
    // removes the gate.
    RecordAllocationGate = [](RecordKind kind) { return kind != RecordKind::Wall; };
    GameRandom.Seed(SeedWhere(ClusterDraws));
    before = GameRandom.state;
    SimulateTick();
    EXPECT_EQ(DrawsSince(before), 6);
    EXPECT_EQ(World.walls, nullptr);
}

TEST_F(TickTest, FlameFadesAndGoesAtTPlus27) {
    const int32_t T = 500;
    World.SimTime = T - 1;
    AddBomb(10, 10, 1)->explodeAt = T;
    SimulateTick();
    ASSERT_EQ(ListOf(World.flames).size(), 5u);
    Flame* centre = FindFlameAt(168, 168);
    ASSERT_NE(centre, nullptr);
    // The flame pass comes after the bomb pass and already counts the new flame in tick T. The
    // steps of 7 ticks therefore change at T + 6, T + 13 and T + 20, and the flame goes after 4 *
    // 7 = 28 passes, at T + 27.
    EXPECT_EQ(centre->stepTimer, 1);
    for (int32_t j = 1; j < 27; ++j) {
        SimulateTick();
        int32_t expected = j < 6 ? 0 : j < 13 ? 1 : j < 20 ? 2 : 3;
        ASSERT_EQ(centre->step, expected) << "tick T+" << j;
    }
    SimulateTick();
    EXPECT_EQ(World.flames, nullptr);
}

TEST_F(TickTest, WallCrumblesAwayAtTPlus49ByTimeAndTPlus48ByFlame) {
    const int32_t T = 700;
    World.SimTime = T - 1;
    Wall* aged = AddWall(10, 10);
    aged->crumbleAt = T;
    Wall* hit = AddWall(20, 10);
    AddBomb(19, 10, 1)->explodeAt = T;
    SimulateTick();
    EXPECT_TRUE(aged->crumbling);
    // The wall pass itself starts this crumbling and does not count it in the same tick. The other
    // wall is hit in the earlier bomb pass, so the wall pass of tick T already counts it, which
    // keeps it one tick ahead until the end.
    EXPECT_EQ(aged->frameTimer, 0);
    EXPECT_TRUE(hit->crumbling);
    EXPECT_EQ(hit->frameTimer, 1);
    EXPECT_EQ(FindFlameAt(20 * 16 + 8, 168), nullptr);  // the wall's cell gets no flame
    for (int32_t j = 1; j < 48; ++j) {
        SimulateTick();
        // Frames 2 to 8 last 7 ticks each, 49 in all: the aged wall has all of them behind it at T
        // + 49, the hit one at T + 48.
        ASSERT_EQ(aged->frame, 2 + j / 7) << "tick T+" << j;
        ASSERT_EQ(hit->frame, 2 + (j + 1) / 7) << "tick T+" << j;
    }
    SimulateTick();  // T + 48
    EXPECT_EQ(ListOf(World.walls), std::vector<Wall*>{aged});
    SimulateTick();  // T + 49
    EXPECT_EQ(World.walls, nullptr);
}

TEST_F(TickTest, BombAnimatesAndExplodesAfter150Ticks) {
    World.SimTime = 10;  // dropped in tick 10, so this tick's bomb pass still visits it
    Bomb* b = SpawnBomb();
    b->x = b->y = 168;
    EXPECT_EQ(b->explodeAt, 160);
    // Set back by one so that the first call in the loop is tick 10 itself, while explodeAt keeps
    // the 160 it got from the drop at 10.
    World.SimTime = 9;
    std::string frames;
    for (int32_t t = 10; t <= 40; ++t) {
        SimulateTick();
        frames += static_cast<char>('0' + b->frame);
    }
    // Frame changes 9 ticks after the drop, then every 10.
    EXPECT_EQ(frames, "0000000001111111111222222222200");
    // The loop ended at tick 40, so 119 more ticks reach 159, the last one with the bomb still
    // there.
    RunTicks(160 - 41);
    ASSERT_EQ(World.SimTime, 159);
    EXPECT_EQ(World.bombs, b);
    SimulateTick();
    EXPECT_EQ(World.bombs, nullptr);
    EXPECT_NE(FindFlameAt(168, 168), nullptr);
}

// The newer bomb stands nearer the head and is visited first. When the older one explodes at 160,
// the newer has had its turn in that pass and must wait until 161. When the newer explodes at 170,
// the older is still ahead in the pass and goes in the same tick, although its own time was 200.
TEST_F(TickTest, ChainsRunThroughOlderBombsAtOnceAndNewerOnesNextTick) {
    struct Case {
        const char* what;
        int32_t olderExplodeAt, newerExplodeAt;
        int32_t olderGoneIn, newerGoneIn;
    } cases[] = {
        {"older first", 160, 170, 160, 161},
        {"newer first", 200, 170, 170, 170},
    };
    for (const Case& c : cases) {
        World.SimTime = 0;
        AddBomb(10, 10, 2)->explodeAt = c.olderExplodeAt;
        AddBomb(11, 10, 2)->explodeAt = c.newerExplodeAt;
        int32_t olderGone = 0, newerGone = 0;
        // The limit of 300 ends the loop if a bomb never goes; its recorded tick then stays 0 and
        // the check fails.
        while (World.SimTime < 300 && (olderGone == 0 || newerGone == 0)) {
            SimulateTick();
            if (olderGone == 0 && FindBombAt(168, 168) == nullptr) olderGone = World.SimTime;
            if (newerGone == 0 && FindBombAt(184, 168) == nullptr) newerGone = World.SimTime;
        }
        EXPECT_EQ(olderGone, c.olderGoneIn) << c.what;
        EXPECT_EQ(newerGone, c.newerGoneIn) << c.what;
        ClearWorld();
    }
}

TEST_F(TickTest, AutoRestartWhenFewerThanTwoSkinsLive) {
    struct Case {
        int32_t doRestart;
        std::vector<int32_t> skins;
        bool restarts;
    } cases[] = {
        {1, {2, 2}, true},
        {1, {}, true},
        {1, {2, 5}, false},
        {0, {2, 2}, false},
    };
    Settings.StartPlayers = 4;
    for (const Case& c : cases) {
        Settings.DoRestart = c.doRestart;
        for (size_t i = 0; i < c.skins.size(); ++i)
            AddPlayer(100 + 100 * static_cast<int32_t>(i), 100, c.skins[i]);
        // A restart stamps StartTime from the fixed clock, so a zero that survives the tick means
        // that none took place.
        World.StartTime = 0;
        SimulateTick();
        EXPECT_EQ(World.TotalAlive, c.restarts ? 4 : static_cast<int32_t>(c.skins.size()));
        EXPECT_EQ(World.StartTime, c.restarts ? FixedClockSeconds : 0);
        ClearWorld();
    }
    // A dying player still counts for its skin.
    Settings.DoRestart = 1;
    AddPlayer(100, 100, 2);
    AddPlayer(300, 100, 5)->dying = true;
    World.StartTime = 0;
    SimulateTick();
    EXPECT_EQ(World.StartTime, 0);
    // With one starting player every tick restarts.
    ClearWorld();
    Settings.StartPlayers = 1;
    for (int i = 0; i < 3; ++i) {
        World.StartTime = 0;
        SimulateTick();
        EXPECT_EQ(World.StartTime, FixedClockSeconds);
        EXPECT_EQ(World.TotalAlive, 1);
    }
}

// A run near the end of SimTime's range behaves exactly like the same run
// started early: same draws, same records, same timings relative to SimTime.
// A desktop of fewer than about 27,000 pixels gives SkinPlayers 0 or less
// by default: every skin is then at its limit, and crowded fertile players
// never breed, in the pass's pairing as in the meetings themselves.
TEST_F(TickTest, NoSkinBreedsWithSkinPlayersBelowOne) {
    struct Case {
        int32_t width, height;  // of the desktop, whose defaults apply
        int32_t skinPlayers;    // expected default
        bool roomToBreed;       // SkinPlayers raised: shows that these players breed
    } cases[] = {
        {170, 157, 0, false}, {160, 150, -2, false}, {100, 100, -8, false}, {170, 157, 0, true}};
    for (const Case& c : cases) {
        // The order matters: FillDefaultSettings overwrites the Settings, so the test's own values
        // come after it, and ResetWorld comes last because it spawns StartPlayers players.
        MeasureArena(0, 0, c.width, c.height);
        FillDefaultSettings(c.width, c.height);
        ASSERT_EQ(Settings.SkinPlayers, c.skinPlayers);
        // The control case: the same arena and seed as the first case, differing in this limit,
        // must breed. Otherwise a constant 40 would prove nothing.
        if (c.roomToBreed) Settings.SkinPlayers = 300;
        Settings.StartPlayers = 40;
        // Far above the 40 starting players, so that the overall limit cannot be what stops the
        // births.
        Settings.MaxPlayers = 10000;
        Settings.PlayerSpawn = 100;
        Settings.BombSpawn = 0;  // no blast ends the run before the players are fertile
        Settings.DoRestart = 0;
        GameRandom.Seed(3);
        ResetWorld();
        int32_t mostAlive = 0;
        for (int tick = 0; tick < 1500; ++tick) {
            SimulateTick();
            // The peak is kept, so that a birth followed by a death would still be noticed.
            mostAlive = std::max(mostAlive, World.TotalAlive);
        }
        if (c.roomToBreed) {
            EXPECT_GT(mostAlive, 40) << c.width << "x" << c.height;
        } else {
            EXPECT_EQ(mostAlive, 40) << c.width << "x" << c.height;
        }
        ClearWorld();
    }
}

TEST_F(TickTest, SimTimeRebaseKeepsTheRunIdentical) {
    auto startRun = [](int32_t simTime) {
        ClearWorld();
        MeasureArena(0, 0, 240, 200);
        Settings.StartPlayers = 40;
        Settings.PlayerSpawn = 100;
        Settings.BombSpawn = 5;
        Settings.WallSpawn = 100;
        Settings.SkinPlayers = 60;
        Settings.MaxPlayers = 100;
        Settings.DoRestart = 1;
        // ClearWorld keeps SimTime, so it has to be set here, before ResetWorld spawns the players
        // whose times depend on it.
        World.SimTime = simTime;
        GameRandom.Seed(7);
        ResetWorld();
    };
    // Times are written as distances from SimTime, which makes states from two stretches of the
    // clock comparable as text. The generator state is included so that a differing number of
    // draws shows in the tick where it happens, even while the records still agree.
    auto relativeState = [] {
        std::string state = std::to_string(GameRandom.state);
        int32_t now = World.SimTime;
        for (Player* p : ListOf(World.players)) {
            state += " p" + std::to_string(p->x) + "," + std::to_string(p->y) + "," +
                     std::to_string(p->skin) + "," + std::to_string(p->frameBase) + "," +
                     std::to_string(p->dying) + "," + std::to_string(p->fertileAt - now);
        }
        for (Bomb* b : ListOf(World.bombs)) state += " b" + std::to_string(b->explodeAt - now);
        for (Flame* f : ListOf(World.flames)) state += " f" + std::to_string(f->step);
        for (Wall* w : ListOf(World.walls))
            state += " w" + std::to_string(w->crumbleAt - now) + "," + std::to_string(w->frame);
        return state;
    };
    const int ticks = 8000;  // walls reach their crumbleAt across the rebase
    startRun(1000);
    std::vector<std::string> early;
    int32_t mostAlive = 0;
    int64_t mostDeaths = 0;
    bool sawBomb = false, sawWall = false;
    for (int i = 0; i < ticks; ++i) {
        SimulateTick();
        early.push_back(relativeState());
        mostAlive = std::max(mostAlive, World.TotalAlive);
        mostDeaths = std::max(mostDeaths, World.TotalDeaths);
        sawBomb = sawBomb || World.bombs != nullptr;
        sawWall = sawWall || World.walls != nullptr;
    }
    // The run did breed, drop bombs, die and leave walls.
    EXPECT_GT(mostAlive, 40);
    EXPECT_GT(mostDeaths, 0);
    EXPECT_TRUE(sawBomb);
    EXPECT_TRUE(sawWall);

    // The threshold is reached after about 300 of the 8000 ticks, so most of the comparison runs
    // on rebased times.
    startRun(SimTimeRebaseAt - 300);
    bool rebased = false;
    for (int i = 0; i < ticks; ++i) {
        SimulateTick();
        // SimTime otherwise grows, so a value below the start can come from a rebase alone.
        if (World.SimTime < SimTimeRebaseAt - 300) rebased = true;
        ASSERT_EQ(relativeState(), early[static_cast<size_t>(i)]) << "tick " << i + 1;
    }
    EXPECT_TRUE(rebased);
    // Holds for exactly one rebase; a second would lower SimTime by SimTimeRebaseBy again.
    EXPECT_EQ(World.SimTime, SimTimeRebaseAt - 300 + ticks - SimTimeRebaseBy);
}

TEST_F(TickTest, SimTimeRebasePullsLongDueFieldsUpWithoutUnderflow) {
    World.SimTime = SimTimeRebaseAt;
    Player* p = AddPlayer(300, 300, 0);
    // Subtracting SimTimeRebaseBy from this value directly would underflow.
    p->fertileAt = INT32_MIN;  // long due: stays due
    Wall* w = AddWall(5, 5);
    w->crumbleAt = SimTimeRebaseAt + 10;  // ahead: keeps its distance
    Bomb* b = AddBomb(20, 20, 1);
    b->explodeAt = SimTimeRebaseAt + 3;
    SimulateTick();
    // It was 3 ticks ahead and one tick has passed, so 2 remain; the wall's 10 become 9 in the
    // same way.
    EXPECT_EQ(b->explodeAt - World.SimTime, 2);
    EXPECT_EQ(World.SimTime, SimTimeRebaseAt + 1 - SimTimeRebaseBy);
    // The field ends SimTimeRebaseBy + 1 behind the new SimTime, still due but no longer near the
    // lower limit of the type.
    EXPECT_EQ(p->fertileAt, SimTimeRebaseAt - SimTimeRebaseBy - SimTimeRebaseBy);
    EXPECT_LE(p->fertileAt, World.SimTime);
    EXPECT_EQ(w->crumbleAt - World.SimTime, 9);
}

}  // namespace
