#include "sim_fixture.h"

#include <map>
#include <utility>
#include <vector>

#include "sim/explosion.h"
#include "sim/tick.h"

namespace {

using ExplosionTest = SimTest;
using Cell = std::pair<int32_t, int32_t>;

// Every flame that is not expired, by cell, with its shape.
std::map<Cell, int32_t> FlameShapes() {
    std::map<Cell, int32_t> shapes;
    for (Flame* f : ListOf(World.flames)) {
        if (!f->expired) shapes[Cell((f->x - 8) / 16, (f->y - 8) / 16)] = f->shapeBase / 4;
    }
    return shapes;
}

TEST_F(ExplosionTest, CrossShapesClippedByGridAndWalls) {
    struct Case {
        const char* what;
        int32_t arenaWidth;
        Cell bomb;
        int32_t range;
        std::vector<Cell> walls;
        std::map<Cell, int32_t> flames;
    } cases[] = {
        {"left edge",
         1024,
         {0, 5},
         2,
         {},
         {{{0, 5}, Centre},
          {{1, 5}, Horizontal},
          {{2, 5}, EndRight},
          {{0, 4}, Vertical},
          {{0, 3}, EndUp},
          {{0, 6}, Vertical},
          {{0, 7}, EndDown}}},
        {"wall in the right arm",
         1024,
         {10, 10},
         3,
         {{12, 10}},
         {{{10, 10}, Centre},
          {{9, 10}, Horizontal},
          {{8, 10}, Horizontal},
          {{7, 10}, EndLeft},
          {{11, 10}, Horizontal},
          {{10, 9}, Vertical},
          {{10, 8}, Vertical},
          {{10, 7}, EndUp},
          {{10, 11}, Vertical},
          {{10, 12}, Vertical},
          {{10, 13}, EndDown}}},
        {"grid of 20 columns",
         320,
         {18, 3},
         4,
         {},
         {{{18, 3}, Centre},
          {{17, 3}, Horizontal},
          {{16, 3}, Horizontal},
          {{15, 3}, Horizontal},
          {{14, 3}, EndLeft},
          {{19, 3}, EndRight},
          {{18, 2}, Vertical},
          {{18, 1}, Vertical},
          {{18, 0}, EndUp},
          {{18, 4}, Vertical},
          {{18, 5}, Vertical},
          {{18, 6}, Vertical},
          {{18, 7}, EndDown}}},
        {"range 1",
         1024,
         {5, 5},
         1,
         {{5, 4}},
         {{{5, 5}, Centre}, {{4, 5}, EndLeft}, {{6, 5}, EndRight}, {{5, 6}, EndDown}}},
    };
    for (const Case& c : cases) {
        MeasureArena(0, 0, c.arenaWidth, 768);
        for (const Cell& w : c.walls) AddWall(w.first, w.second);
        Bomb* b = AddBomb(c.bomb.first, c.bomb.second, c.range);
        ExplodeBomb(b);
        EXPECT_EQ(FlameShapes(), c.flames) << c.what;
        EXPECT_EQ(World.bombs, b) << "the bomb pass removes the bomb";
        for (const Cell& w : c.walls)
            EXPECT_TRUE(FindWallAt(16 * w.first + 8, 16 * w.second + 8)->crumbling);
        ClearWorld();
    }
}

// Each new flame goes to the head of the list: centre, left, right, up, down,
// each arm outward.
TEST_F(ExplosionTest, FlamesAreListedNewestFirst) {
    ExplodeBomb(AddBomb(5, 5, 2));
    std::vector<Cell> cells;
    for (Flame* f : ListOf(World.flames)) cells.emplace_back((f->x - 8) / 16, (f->y - 8) / 16);
    std::vector<Cell> expected = {{5, 7}, {5, 6}, {5, 3}, {5, 4}, {7, 5},
                                  {6, 5}, {3, 5}, {4, 5}, {5, 5}};
    EXPECT_EQ(cells, expected);
}

TEST_F(ExplosionTest, FlameKillsWalkingPlayersWithin14PixelsOnBothAxes) {
    const int32_t px = 168, py = 168;
    struct Case {
        int32_t x, y;
        bool killed;
    } cases[] = {{px + 14, py, true},      {px - 14, py, true},      {px + 15, py, false},
                 {px - 15, py, false},     {px, py + 14, true},      {px, py - 15, false},
                 {px + 14, py - 14, true}, {px + 14, py + 15, false}};
    for (const Case& c : cases) {
        Player* p = AddPlayer(c.x, c.y, 3);
        p->frameBase = 6;
        p->walkPhase = 2;
        EXPECT_TRUE(PlaceFlame(10, 10, Centre));
        EXPECT_EQ(p->dying, c.killed) << c.x - px << "," << c.y - py;
        if (c.killed) {
            EXPECT_EQ(p->frameBase, 12);
            EXPECT_EQ(p->walkPhase, 0);
            EXPECT_EQ(p->stepsLeft, 0);
            EXPECT_EQ(p->x, c.x);
            EXPECT_EQ(World.AliveBySkin[3], 1);
        }
        ClearWorld();
    }
    // A dying player is not touched again.
    Player* p = AddPlayer(px, py, 0);
    p->dying = true;
    p->frameBase = 15;
    p->stepsLeft = 7;
    PlaceFlame(10, 10, Centre);
    EXPECT_EQ(p->frameBase, 15);
    EXPECT_EQ(p->stepsLeft, 7);
}

TEST_F(ExplosionTest, FlameEffectsOnTheCell) {
    World.SimTime = 321;
    Bomb* b = AddBomb(4, 4, 2);
    Flame* older = SpawnFlame();
    older->x = older->y = 16 * 4 + 8;
    EXPECT_TRUE(PlaceFlame(4, 4, Vertical));
    EXPECT_EQ(b->explodeAt, 321);
    EXPECT_TRUE(older->expired);
    EXPECT_EQ(World.flames->shapeBase, Vertical * 4);
    EXPECT_EQ(World.flames->step, 0);

    // A crumbling wall keeps its frame and timer and still ends the arm.
    Wall* w = AddWall(7, 7);
    w->crumbling = true;
    w->frame = 5;
    w->frameTimer = 3;
    Flame* head = World.flames;
    EXPECT_FALSE(PlaceFlame(7, 7, Horizontal));
    EXPECT_EQ(w->frame, 5);
    EXPECT_EQ(w->frameTimer, 3);
    EXPECT_EQ(World.flames, head);

    // Outside the arena nothing happens.
    for (Cell c : {Cell(-1, 3), Cell(3, -1), Cell(64, 3), Cell(3, 48)}) {
        EXPECT_FALSE(PlaceFlame(c.first, c.second, Centre)) << c.first << "," << c.second;
        EXPECT_EQ(World.flames, head);
    }
    // The partial strip up to the arena's right edge still takes flames.
    MeasureArena(0, 0, 1000, 768);
    EXPECT_TRUE(PlaceFlame(62, 3, Centre));  // centre x 1000
}

TEST_F(ExplosionTest, TwoFlamesOnOneCellInOneTickLeaveTheLaterOne) {
    Settings.DoRestart = 0;
    AddBomb(10, 10, 1)->explodeAt = 1;
    AddBomb(11, 10, 1)->explodeAt = 1;  // newer, explodes first
    SimulateTick();
    // (10, 10) got EndLeft from the newer bomb, then Centre from the older.
    std::map<Cell, int32_t> shapes = FlameShapes();
    EXPECT_EQ(shapes[Cell(10, 10)], Centre);
    EXPECT_EQ(shapes[Cell(11, 10)], EndRight);
    for (Flame* f : ListOf(World.flames)) EXPECT_FALSE(f->expired);
    EXPECT_EQ(ListOf(World.flames).size(), 8u);
}

// Two bombs on one cell: the first blast over the cell finds the newer one,
// and once that one has gone off and been removed, a later blast in the same
// pass finds the older one.
TEST_F(ExplosionTest, BlastOverACellWhoseBombWentOffSetsOffTheOlderBombThere) {
    Settings.DoRestart = 0;
    const int32_t T = World.SimTime + 1;
    Bomb* last = AddBomb(11, 10, 1);  // explodes after the other two in the pass
    last->explodeAt = T;
    Bomb* older = AddBomb(10, 10, 1);
    older->explodeAt = T + 100;
    AddBomb(10, 10, 1)->explodeAt = T;
    SimulateTick();
    ASSERT_EQ(ListOf(World.bombs), std::vector<Bomb*>{older});
    EXPECT_EQ(older->explodeAt, T);
    SimulateTick();
    EXPECT_EQ(World.bombs, nullptr);
}

// A flame stays on its cell for some ticks; a blast over the cell in a later
// tick still kills a player who walked in meanwhile.
TEST_F(ExplosionTest, LaterBlastOverAnOldFlameKillsWhoCameSince) {
    Settings.DoRestart = 0;
    AddBomb(10, 10, 1)->explodeAt = World.SimTime + 1;
    SimulateTick();
    ASSERT_NE(FindFlameAt(168, 168), nullptr);
    Player* p = AddPlayer(168, 168, 3);
    AddBomb(11, 10, 1)->explodeAt = World.SimTime + 1;
    SimulateTick();
    EXPECT_TRUE(p->dying);
}

// Without a flame record the blast still hits the cell and the arm goes on.
TEST_F(ExplosionTest, UnallocatedFlameStillHitsTheCell) {
    static int flamesLeft;
    flamesLeft = 1;  // the centre only
    RecordAllocationGate = [](RecordKind kind) {
        return kind != RecordKind::Flame || flamesLeft-- > 0;
    };
    Player* p = AddPlayer(16 * 12 + 8, 168, 0);
    Bomb* other = AddBomb(13, 10, 1);
    Bomb* b = AddBomb(10, 10, 3);
    World.SimTime = 55;
    ExplodeBomb(b);
    EXPECT_TRUE(p->dying);
    EXPECT_EQ(other->explodeAt, 55);
    EXPECT_EQ(FlameShapes(), (std::map<Cell, int32_t>{{Cell(10, 10), Centre}}));
    EXPECT_TRUE(PlaceFlame(20, 20, Centre));
}

}  // namespace
