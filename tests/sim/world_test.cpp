/*
 * Checks how the world is reset, how records are spawned, how the cell lookups answer and what a
 * refused allocation leaves behind. The tests work directly on the shared World, Settings and
 * GameRandom, and on RecordAllocationGate to make spawns fail. Several compare the generator's
 * state before and after a call, so the number and order of random draws is part of what they fix:
 * an extra draw would change every later result of a seeded run. Records are often spawned first
 * and given their position by hand, which has to happen before a lookup.
 */
#include "sim_fixture.h"

#include <algorithm>

namespace {

using WorldTest = SimTest;

TEST_F(WorldTest, ResetWorldSpawnsStartPlayersWithFourDrawsEach) {
    // Leftovers of an earlier run are all cleared.
    AddBomb(3, 3, 2);
    AddWall(4, 4);
    SpawnFlame();
    World.DeathsBySkin[2] = 5;
    World.TotalDeaths = 5;
    World.SimTime = 777;
    Settings.StartPlayers = 3;
    uint32_t before = GameRandom.state;

    ResetWorld();

    // Each player costs one draw for the skin and three inside SpawnPlayer.
    EXPECT_EQ(DrawsSince(before), 12);
    EXPECT_EQ(ListOf(World.players).size(), 3u);
    EXPECT_EQ(World.TotalAlive, 3);
    int32_t alive = 0;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        alive += World.AliveBySkin[skin];
        EXPECT_EQ(World.DeathsBySkin[skin], 0);
    }
    EXPECT_EQ(alive, 3);
    // The sum alone would also be right if players had been counted under the wrong skins.
    for (Player* p : ListOf(World.players)) EXPECT_EQ(World.AliveBySkin[p->skin] > 0, true);
    EXPECT_EQ(World.TotalDeaths, 0);
    EXPECT_EQ(World.bombs, nullptr);
    EXPECT_EQ(World.walls, nullptr);
    EXPECT_EQ(World.flames, nullptr);
    // The clock is the one thing set above that a reset keeps.
    EXPECT_EQ(World.SimTime, 777);
    EXPECT_EQ(World.StartTime, FixedClockSeconds);
}

TEST_F(WorldTest, SpawnPlayerDrawsXThenYThenPower) {
    World.SimTime = 40;
    GameRandom.Seed(0);  // draws 38, 7719, 21238
    Player* old = SpawnPlayer(1);
    // The same seed again, so the draws listed above apply to the second player, while the first
    // is there to show that new players go to the head of the list.
    GameRandom.Seed(0);
    Player* p = SpawnPlayer(4);
    EXPECT_EQ(World.players, p);
    EXPECT_EQ(p->next, old);
    // With these draws the player lands at x 61 and y 522 with power 5. The divisors are the
    // arena's sides less a margin of 23 at both ends.
    EXPECT_EQ(p->x, 23 + 38 % 978);
    EXPECT_EQ(p->y, 23 + 7719 % 722);
    EXPECT_EQ(p->power, 21238 % 6 + 1);
    EXPECT_EQ(p->size, 23);
    EXPECT_EQ(p->skin, 4);
    // 250 ticks after the SimTime of 40.
    EXPECT_EQ(p->fertileAt, 290);
    EXPECT_EQ(p->frameBase, 0);
    EXPECT_EQ(p->stepsLeft, 0);
    EXPECT_FALSE(p->dying);
    EXPECT_EQ(World.AliveBySkin[4], 1);
    EXPECT_EQ(World.TotalAlive, 2);
}

TEST_F(WorldTest, SpawnedCentresStayWithinTheMargin) {
    int32_t minX = 1 << 30, maxX = 0, minY = 1 << 30, maxY = 0;
    // Enough spawns to meet both ends: each of the 978 x values comes up about 20 times on
    // average. The highest is 23 + 977 = 1000.
    for (int i = 0; i < 20000; ++i) {
        Player* p = SpawnPlayer(0);
        minX = std::min(minX, p->x);
        maxX = std::max(maxX, p->x);
        minY = std::min(minY, p->y);
        maxY = std::max(maxY, p->y);
    }
    EXPECT_EQ(minX, 23);
    EXPECT_EQ(maxX, 1000);
    EXPECT_EQ(minY, 23);
    EXPECT_EQ(maxY, 744);
}

// An axis of 46 pixels or less has no spawn range: the player stands at the
// centre of that axis and the draw is still taken, so runs stay replayable.
TEST_F(WorldTest, TinyArenaSpawnsAtTheCentreWithoutDividingByZero) {
    struct Case {
        // A -1 marks an axis that is long enough for a random position and is not compared. An
        // axis of 47 leaves a single place, 23.
        int32_t width, height, x, y;
    } cases[] = {{46, 46, 23, 23}, {10, 100, 5, -1}, {100, 0, -1, 0}, {47, 1, 23, 0}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        MeasureArena(0, 0, c.width, c.height);
        GameRandom.Seed(0);
        Player* p = SpawnPlayer(0);
        EXPECT_EQ(DrawsSince(0), 3);
        if (c.x >= 0) {
            EXPECT_EQ(p->x, c.x) << c.width << "x" << c.height;
        }
        if (c.y >= 0) {
            EXPECT_EQ(p->y, c.y) << c.width << "x" << c.height;
        }
        // Power still comes from the third draw, which shows that both position draws were used
        // up.
        EXPECT_EQ(p->power, 21238 % 6 + 1);
        // The whole tick runs: players are always blocked, explosions clip.
        Settings.StartPlayers = 5;
        ResetWorld();
        // Due on the next tick, so that the explosion falls within the 30 ticks run here.
        AddBomb(0, 0, 6)->explodeAt = World.SimTime + 1;
        RunTicks(30);
        ClearWorld();
    }
}

TEST_F(WorldTest, FindersCompareWithTheSnappedPosition) {
    Wall* w = SpawnWall();
    // Set before the first lookup, because a lookup files new records under the place where they
    // lie at that time.
    w->x = 24;
    w->y = 40;
    Wall* off = SpawnWall();  // not on a cell centre: never found
    off->x = 56;
    off->y = 41;
    // The wall's cell covers x 16 to 31 and y 32 to 47, and any point in it snaps to 24,40. An x
    // of 32 already belongs to the next cell.
    EXPECT_EQ(FindWallAt(17, 47), w);
    EXPECT_EQ(FindWallAt(24, 40), w);
    EXPECT_EQ(FindWallAt(16, 32), w);
    EXPECT_EQ(FindWallAt(32, 40), nullptr);
    // Snapped values are 8 more than a multiple of 16, so no y can ever match 41.
    for (int32_t y = 0; y < 80; ++y) EXPECT_EQ(FindWallAt(56, y), nullptr);

    Bomb* b = AddBomb(1, 2, 2);
    Flame* f = SpawnFlame();
    f->x = b->x;
    f->y = b->y;
    EXPECT_EQ(FindBombAt(24, 40), b);
    EXPECT_EQ(FindFlameAt(24, 40), f);
    // Two on one cell: the newer is found.
    Flame* newer = SpawnFlame();
    newer->x = b->x;
    newer->y = b->y;
    EXPECT_EQ(FindFlameAt(24, 40), newer);
}

TEST_F(WorldTest, IsFreeOfWallsWithinFifteenPixelsOnBothAxes) {
    AddWall(10, 10);  // centre 168, 168
    struct Case {
        int32_t x, y;
        bool free;
    } cases[] = {{168, 168, false}, {183, 183, false}, {153, 153, false}, {184, 168, true},
                 {152, 168, true},  {168, 184, true},  {168, 152, true},  {183, 184, true}};
    // A wall blocks only when both distances are 15 or less; 183,184 is free because y alone is 16
    // away.
    for (const Case& c : cases) EXPECT_EQ(IsFreeOfWalls(c.x, c.y), c.free) << c.x << "," << c.y;
}

TEST_F(WorldTest, IsCellEmptyChecksEveryKindAndNearPlayers) {
    EXPECT_TRUE(IsCellEmpty(168, 168));
    struct Case {
        const char* what;
        void (*place)();
    } cases[] = {
        {"bomb", [] { AddBomb(10, 10, 1); }},
        {"expired flame",
         [] {
             Flame* f = SpawnFlame();
             f->x = f->y = 168;
             f->expired = true;
         }},
        {"crumbling wall", [] { AddWall(10, 10)->crumbling = true; }},
        {"player 15 right", [] { AddPlayer(183, 168, 0); }},
        {"dying player 15 up-left", [] { AddPlayer(153, 153, 0)->dying = true; }},
    };
    for (const Case& c : cases) {
        c.place();
        // The point snaps to 168,168 and players are measured from there: the one at 183 is 15
        // from the centre but 22 from the 161 passed in. Expired, crumbling and dying records
        // still occupy the cell.
        EXPECT_FALSE(IsCellEmpty(161, 175)) << c.what;
        ClearWorld();
    }
    // Each is 16 away on one axis, just too far to count.
    AddPlayer(184, 168, 0);
    AddPlayer(168, 152, 0);
    EXPECT_TRUE(IsCellEmpty(168, 168));
}

bool FailEveryAllocation(RecordKind) { return false; }

TEST_F(WorldTest, FailedSpawnChangesNothing) {
    Player* p = AddPlayer(100, 100, 2);
    Bomb* b = AddBomb(1, 1, 2);
    Flame* f = SpawnFlame();
    Wall* w = AddWall(2, 2);
    // Set only after the four records above exist, as it refuses every kind.
    RecordAllocationGate = FailEveryAllocation;
    uint32_t before = GameRandom.state;
    EXPECT_EQ(SpawnPlayer(2), nullptr);
    EXPECT_EQ(SpawnBomb(), nullptr);
    EXPECT_EQ(SpawnFlame(), nullptr);
    EXPECT_EQ(SpawnWall(), nullptr);
    // The allocation must come before the draws, so that a refused spawn does not shift the random
    // sequence.
    EXPECT_EQ(DrawsSince(before), 0);
    EXPECT_EQ(World.players, p);
    EXPECT_EQ(p->next, nullptr);
    EXPECT_EQ(World.bombs, b);
    EXPECT_EQ(World.flames, f);
    EXPECT_EQ(World.walls, w);
    EXPECT_EQ(World.TotalAlive, 1);
    EXPECT_EQ(World.AliveBySkin[2], 1);
}

int allocationsLeft;
bool AllowSomePlayers(RecordKind kind) {
    // Other kinds pass without using up the allowance, as the count is lowered for players alone.
    return kind != RecordKind::Player || allocationsLeft-- > 0;
}

TEST_F(WorldTest, ResetWorldSkipsFailedSpawnsAndGoesOn) {
    Settings.StartPlayers = 5;
    allocationsLeft = 2;
    RecordAllocationGate = AllowSomePlayers;
    uint32_t before = GameRandom.state;
    ResetWorld();
    // Two players of four draws, then three skin draws without a player.
    EXPECT_EQ(DrawsSince(before), 2 * 4 + 3);
    EXPECT_EQ(World.TotalAlive, 2);
    EXPECT_EQ(ListOf(World.players).size(), 2u);
    EXPECT_EQ(World.StartTime, FixedClockSeconds);
}

}  // namespace
