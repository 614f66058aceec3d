/*
 * Checks what happens when one living player overlaps others: which pairs count as meeting, how
 * two of one skin breed, and how two of different skins drop a bomb. The encounter tests place
 * records by hand, call ResolveEncounters once, and compare the world and the number of random
 * draws with what is expected; where the outcome hangs on a draw, they first look for a seed that
 * gives it. Counting draws matters because a condition that fails before the draw must leave the
 * random sequence alone. New records go to the head of their list, so the player added last is the
 * earlier one.
 */
#include "sim_fixture.h"

#include "sim/encounter.h"

namespace {

class EncounterTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        World.SimTime = 1000;
    }
    // q first so that p, the newer, lies before it in the list.
    static void AddPair(int32_t pSkin, int32_t qSkin) {
        q = AddPlayer(105, 105, qSkin);
        // Zero is long past at SimTime 1000, so both can breed at once; a newborn would have to
        // wait until 1250.
        q->fertileAt = 0;
        q->power = 2;
        p = AddPlayer(100, 100, pSkin);
        p->fertileAt = 0;
        p->power = 5;
    }
    // Static because the spoil functions in the case tables are plain function pointers: their
    // lambdas capture nothing and still have to reach both players.
    static Player* p;
    static Player* q;
};
Player* EncounterTest::p;
Player* EncounterTest::q;

TEST_F(EncounterTest, PlayersMeetWhenTheLaterOnesSquareOverlapsTheEarlierOnes) {
    Settings.BombSpawn = 1000;  // every meeting of two skins drops, one draw each
    struct Case {
        int32_t dx, dy;
        bool meet;
    } cases[] = {{19, 0, true},  {-18, 0, true}, {20, 0, false},  {-19, 0, false}, {0, 19, true},
                 {0, -18, true}, {0, 20, false}, {0, -19, false}, {19, -18, true}, {19, 20, false}};
    for (const Case& c : cases) {
        // Added first, so it ends up behind the other in the list. The player passed in counts as
        // a 23-pixel square and the other as a 16-pixel one, which makes the reach lopsided:
        // offsets from -18 to 19 meet.
        Player* later = AddPlayer(100 + c.dx, 100 + c.dy, 1);
        Player* earlier = AddPlayer(100, 100, 0);
        uint32_t before = GameRandom.state;
        ResolveEncounters(earlier);
        EXPECT_EQ(DrawsSince(before), c.meet ? 1 : 0) << c.dx << "," << c.dy;
        // Only later players are examined.
        before = GameRandom.state;
        ResolveEncounters(later);
        EXPECT_EQ(DrawsSince(before), 0);
        ClearWorld();
    }
    Player* dying = AddPlayer(100, 100, 1);
    dying->dying = true;
    Player* earlier = AddPlayer(100, 100, 0);
    uint32_t before = GameRandom.state;
    ResolveEncounters(earlier);
    EXPECT_EQ(DrawsSince(before), 0);
}

// The expected values follow PlayerSpawn * 10 * (totalAlive / (skinCount * skinAlive)) squared,
// rounded down and held between 1 and 10000. For 50, 120, 3, 20 the ratio is 120 / 60 = 2, so 500
// * 4 = 2000; with 80 alive it is 1/2, which gives 125.
TEST(BreedingChanceTest, GrowsWhenASkinIsBelowItsShare) {
    struct Case {
        int32_t playerSpawn, totalAlive, skinCount, skinAlive, chance;
    } cases[] = {
        {50, 120, 3, 40, 500},
        {50, 120, 3, 20, 2000},
        {50, 120, 3, 80, 125},
        {1, 10, 9, 9, 1},  // 1000 / 6561 is raised to 1
        {0, 10, 2, 2, 1},
        {-100, 500, 3, 100, 1},
        {INT32_MIN, INT32_MAX, 9, 2, 1},
        // Beyond 32 bits, exact in 64.
        {50, 10000, 2, 5000, 500},
        {50, 10000, 8, 8192, 11},
        {100, 10000, 9, 2, 10000},  // capped: every meeting fertile
        // Beyond 64 bits: no trap, a close ratio.
        {100, INT32_MAX, 9, INT32_MAX, 12},
        {INT32_MAX, INT32_MAX, 2, 2, 10000},
        {50, 100, 3, 0, 10000},  // no division by zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BreedingChance(c.playerSpawn, c.totalAlive, c.skinCount, c.skinAlive), c.chance)
            << c.playerSpawn << " " << c.totalAlive << " " << c.skinCount << " " << c.skinAlive;
    }
}

// Bounds for the predicate below, which is passed on as a plain function and so cannot carry them
// itself.
int32_t wantedBelow, wantedAtLeast;
bool BreedingDrawBelow(GameRandomGenerator& g) {
    int32_t r1 = g.Next();
    int32_t r2 = g.Next();
    // Has to repeat the breeding code's own arithmetic, two draws multiplied and taken modulo
    // 10000; otherwise the seeds found here no longer steer the outcome.
    int32_t draw = (r1 * r2) % 10000;
    return draw < wantedBelow && draw >= wantedAtLeast;
}

// With TotalAlive 2, SkinCount 3 and a = 2 the chance is PlayerSpawn * 10 / 9.
void SeedBreedingDraw(int32_t atLeast, int32_t below) {
    wantedAtLeast = atLeast;
    wantedBelow = below;
    GameRandom.Seed(SeedWhere(BreedingDrawBelow));
}

TEST_F(EncounterTest, BreedingConditionsFailWithoutADraw) {
    struct Case {
        const char* what;
        void (*spoil)();
    } cases[] = {
        {"PlayerSpawn 0", [] { Settings.PlayerSpawn = 0; }},
        {"MaxPlayers reached", [] { Settings.MaxPlayers = 2; }},
        {"SkinPlayers reached", [] { Settings.SkinPlayers = 2; }},
        // The default on desktops of fewer than about 27,000 pixels.
        {"SkinPlayers 0", [] { Settings.SkinPlayers = 0; }},
        {"SkinPlayers below 0", [] { Settings.SkinPlayers = -8; }},
        {"p not fertile", [] { p->fertileAt = 1001; }},
        {"q not fertile", [] { q->fertileAt = 1001; }},
    };
    for (const Case& c : cases) {
        // With two alive and both limits at 3 this pair would reach the draw. Each spoil breaks
        // one condition, so it must run after the settings have been put back.
        AddPair(4, 4);
        Settings.PlayerSpawn = 100;
        Settings.MaxPlayers = 3;
        Settings.SkinPlayers = 3;
        c.spoil();
        // Read after spoil, which may itself have changed the field.
        int32_t pFertile = p->fertileAt;
        uint32_t before = GameRandom.state;
        ResolveEncounters(p);
        EXPECT_EQ(DrawsSince(before), 0) << c.what;
        EXPECT_EQ(World.TotalAlive, 2) << c.what;
        EXPECT_EQ(p->fertileAt, pFertile) << c.what;
        ClearWorld();
    }
}

TEST_F(EncounterTest, BirthBetweenTheParents) {
    Settings.PlayerSpawn = 100;  // chance 111
    AddPair(4, 4);
    // Forces the draw to exactly 110, the largest that still succeeds against a chance of 111.
    SeedBreedingDraw(110, 111);
    uint32_t before = GameRandom.state;
    ResolveEncounters(p);
    // Two draws decide the birth. Spawning takes three more, for x, y and power, although the
    // child is then moved to the midpoint.
    EXPECT_EQ(DrawsSince(before), 2 + 3);
    Player* child = World.players;
    ASSERT_NE(child, p);
    EXPECT_EQ(child->next, p);
    // 105 + (100 - 105) / 2 is 105 - 2, because integer division truncates towards zero.
    EXPECT_EQ(child->x, 103);
    EXPECT_EQ(child->y, 103);
    EXPECT_EQ(child->skin, 4);
    EXPECT_EQ(child->fertileAt, 1250);
    EXPECT_EQ(World.AliveBySkin[4], 3);
    EXPECT_EQ(World.TotalAlive, 3);
    EXPECT_EQ(p->fertileAt, 1050);
    EXPECT_EQ(q->fertileAt, 0);
}

TEST_F(EncounterTest, FailedBirthsStillCoolTheParentDown) {
    struct Case {
        const char* what;
        int32_t drawAtLeast;
        void (*spoil)();
        int32_t pFertileAt;
    } cases[] = {
        {"draw not below the chance", 111, [] {}, 0},
        {"wall on the midpoint's cell", 0, [] { AddWall(6, 6); }, 1050},  // centre (104, 104)
        {"no memory for the child", 0,
         [] { RecordAllocationGate = [](RecordKind) { return false; }; }, 1050},
    };
    for (const Case& c : cases) {
        Settings.PlayerSpawn = 100;
        AddPair(4, 4);
        c.spoil();
        // Cases with 0 get a draw from 0 to 110, which succeeds, so that they fail only at the
        // later step; the other gets 111 or more.
        SeedBreedingDraw(c.drawAtLeast, c.drawAtLeast == 0 ? 111 : 10000);
        uint32_t before = GameRandom.state;
        ResolveEncounters(p);
        EXPECT_EQ(DrawsSince(before), 2) << c.what;
        EXPECT_EQ(World.TotalAlive, 2) << c.what;
        EXPECT_EQ(World.players, p) << c.what;
        EXPECT_EQ(p->fertileAt, c.pFertileAt) << c.what;
        RecordAllocationGate = nullptr;
        ClearWorld();
    }
}

TEST_F(EncounterTest, OneCallBreedsOnceAndStillDropsBombs) {
    Settings.PlayerSpawn = 10000;  // certain
    Settings.BombSpawn = 1000;
    Player* other = AddPlayer(110, 100, 1);
    other->power = 3;
    Player* q2 = AddPlayer(95, 100, 4);
    q2->fertileAt = 0;
    // The list now runs p, q, q2, other, which is the order in which the call meets them.
    AddPair(4, 4);
    uint32_t before = GameRandom.state;
    ResolveEncounters(p);
    // Birth with q (2 + 3 draws), q2 skipped as p now waits, a bomb with other.
    EXPECT_EQ(DrawsSince(before), 6);
    EXPECT_EQ(World.TotalAlive, 5);
    ASSERT_NE(World.bombs, nullptr);
    // The range is p's power of 5, not the 3 of the other player.
    EXPECT_EQ(World.bombs->range, 5);
    EXPECT_EQ(World.bombs->x, SnapToCell(110 + (100 - 110) / 2));
}

int32_t bombDraw;
bool BombDrawIs(GameRandomGenerator& g) { return g.Next() % 1000 == bombDraw; }

TEST_F(EncounterTest, BombDropOnTheCellBetweenWithTheEarlierPlayersPower) {
    struct Case {
        const char* what;
        int32_t bombSpawn, draw;
        bool existingBomb, noMemory, dropped;
    } cases[] = {
        {"below BombSpawn", 25, 24, false, false, true},
        {"at BombSpawn", 25, 25, false, false, false},
        {"BombSpawn 0", 0, 0, false, false, false},
        {"negative BombSpawn", -3, 0, false, false, false},
        {"cell holds a bomb", 25, 0, true, false, false},
        {"no memory for the bomb", 25, 0, false, true, false},
    };
    for (const Case& c : cases) {
        Settings.BombSpawn = c.bombSpawn;
        AddPair(0, 6);
        Bomb* existing = c.existingBomb ? AddBomb(6, 6, 1) : nullptr;  // centre (104, 104)
        if (c.noMemory) RecordAllocationGate = [](RecordKind) { return false; };
        bombDraw = c.draw;
        GameRandom.Seed(SeedWhere(BombDrawIs));
        uint32_t before = GameRandom.state;
        ResolveEncounters(p);
        // The draw is taken whatever BombSpawn is, and before the cell or the allocation is tried.
        EXPECT_EQ(DrawsSince(before), 1) << c.what;
        if (c.dropped) {
            ASSERT_NE(World.bombs, nullptr) << c.what;
            EXPECT_EQ(World.bombs->x, 104);
            EXPECT_EQ(World.bombs->y, 104);
            EXPECT_EQ(World.bombs->range, 5);
            EXPECT_EQ(World.bombs->explodeAt, 1150);
        } else {
            // existing is null unless the case placed a bomb, so this also covers the empty list.
            EXPECT_EQ(World.bombs, existing) << c.what;
            if (existing) {
                EXPECT_EQ(existing->next, nullptr);
            }
        }
        RecordAllocationGate = nullptr;
        ClearWorld();
    }
    // The midpoint leans towards the later player: here onto the next cell.
    Settings.BombSpawn = 1000;
    // 112 + (111 - 112) / 2 stays at 112, the first pixel of cell 7, whose centre is 120. Leaning
    // the other way would give 111 and the centre 104.
    AddPlayer(112, 112, 1);
    ResolveEncounters(AddPlayer(111, 111, 0));
    ASSERT_NE(World.bombs, nullptr);
    EXPECT_EQ(World.bombs->x, 120);
    EXPECT_EQ(World.bombs->y, 120);
}

}  // namespace
