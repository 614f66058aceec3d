/*
 * Pins down the arithmetic the simulation rests on: the random sequence, snapping to 16-pixel
 * cells, overlap tests, midpoints, grid size and the choice of a skin. Most checks are tables of
 * inputs on both sides of a boundary, since a shift of one pixel or one draw would change how a
 * whole run unfolds. The grid and skin tests write to shared globals before they measure.
 */
#include "sim_fixture.h"

namespace {

TEST(GameRandomTest, KnownSequences) {
    struct Case {
        uint32_t seed;
        int32_t draws[3];
    } cases[] = {{0, {38, 7719, 21238}}, {1, {41, 18467, 6334}}};
    for (const Case& c : cases) {
        GameRandomGenerator g;
        g.Seed(c.seed);
        for (int32_t expected : c.draws) EXPECT_EQ(g.Next(), expected) << "seed " << c.seed;
    }
}

TEST(GameRandomTest, UnseededStartsFromOne) {
    GameRandomGenerator g;
    // The same first draw as seed 1 in the table above.
    EXPECT_EQ(g.Next(), 41);
}

TEST(GeometryTest, SnapToCell) {
    struct Case {
        // Division truncates towards zero, so -15 still falls in cell 0 with centre 8, and -16 is
        // the first value to give -8.
        int32_t v, snapped;
    } cases[] = {{0, 8}, {15, 8}, {16, 24}, {1023, 1016}, {-15, 8}, {-16, -8}};
    for (const Case& c : cases) EXPECT_EQ(SnapToCell(c.v), c.snapped) << c.v;
}

TEST(GeometryTest, RectsOverlap) {
    struct Case {
        // Two rectangles, each as left, top, width and height.
        int32_t r[8];
        bool overlap;
    } cases[] = {
        {{0, 0, 10, 10, 10, 0, 10, 10}, false},  // edges touch
        {{0, 0, 10, 10, 0, 10, 10, 10}, false},
        {{0, 0, 10, 10, 9, 9, 10, 10}, true},
        {{0, 0, 10, 10, 0, 0, 10, 10}, true},
        {{0, 0, 0, 10, 0, 0, 0, 10}, false},  // zero side, identical rectangles
        {{0, 0, 10, -1, 0, 0, 10, -1}, false},
        {{5, 5, 1, 1, 0, 0, 10, 10}, true},  // contained
    };
    for (const Case& c : cases) {
        const int32_t* r = c.r;
        EXPECT_EQ(RectsOverlap(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]), c.overlap)
            << r[0] << "," << r[1] << "," << r[2] << "," << r[3] << " / " << r[4] << "," << r[5]
            << "," << r[6] << "," << r[7];
    }
}

TEST(GeometryTest, SquaresOverlapIsAsymmetricForDifferentSides) {
    struct Square {
        int32_t x, y, size;
    };
    // Positions are centres and halves are rounded down: 23 spans 89 up to 112, and a 16-pixel
    // square at 119 starts at 111, so it overlaps, while one at 120 starts at 112 and does not.
    Square player{100, 100, 23};
    struct Case {
        int32_t x, y;
        bool overlap;
    } cases[] = {{119, 100, true}, {120, 100, false}, {82, 100, true}, {81, 100, false},
                 {100, 119, true}, {100, 120, false}, {100, 82, true}, {100, 81, false}};
    for (const Case& c : cases)
        EXPECT_EQ(SquaresOverlap(player, c.x, c.y, 16), c.overlap) << c.x << "," << c.y;
}

// The index and the passes visit only the centres within the overlap range
// of two sides; a range one pixel short would miss meetings, kills or walls.
TEST(GeometryTest, OverlapRangeMatchesSquaresOverlap) {
    struct Square {
        int32_t x, y, size;
    };
    // The first side belongs to the square at the origin. Odd sides are included because their
    // halves round down and make the range lopsided.
    const int32_t sides[][2] = {{23, 16}, {16, 16}, {16, 14}, {15, 16}, {1, 1}};
    for (const auto& side : sides) {
        Square first{0, 0, side[0]};
        for (int32_t d = -40; d <= 40; ++d) {
            bool inRange = OverlapLow(side[0], side[1]) <= d && d <= OverlapHigh(side[0], side[1]);
            EXPECT_EQ(SquaresOverlap(first, d, 0, side[1]), inRange)
                << side[0] << "/" << side[1] << " at " << d;
        }
    }
}

TEST(GeometryTest, MidpointLandsOnTheSecondOperandsSide) {
    // The second operand is the base: 15 + (10 - 15) / 2 = 13, but 10 + (15 - 10) / 2 = 12.
    Position a{10, 10}, b{15, 15};
    Position m = Midpoint(a, b);
    EXPECT_EQ(m.x, 13);
    EXPECT_EQ(m.y, 13);
    m = Midpoint(b, a);
    EXPECT_EQ(m.x, 12);
    EXPECT_EQ(m.y, 12);
}

TEST(GeometryTest, GridCountsOnlyWholeCells) {
    MeasureArena(0, 0, 1366, 768);
    EXPECT_EQ(GridCols, 85);
    EXPECT_EQ(GridRows, 48);
    MeasureArena(0, 0, 15, 31);
    EXPECT_EQ(GridCols, 0);
    EXPECT_EQ(GridRows, 1);
}

TEST(PickSkinTest, ScansEnabledSkinsInOrder) {
    struct Case {
        // Bit n enables skin n, so 73 = 64 + 8 + 1 enables skins 6, 3 and 0.
        uint32_t skinSelect;
        int32_t skinCount;
        int32_t k;  // first draw % skinCount
        int32_t skin;
    } cases[] = {
        {73, 3, 0, 0},
        {73, 3, 1, 3},
        {73, 3, 2, 6},
        {511, 9, 8, 8},
        {0x180, 2, 0, 7},
        // A count larger than the enabled skins runs off the end of the scan.
        {1, 2, 1, 8},
    };
    for (const Case& c : cases) {
        Settings.SkinSelect = c.skinSelect;
        Settings.SkinCount = c.skinCount;
        // Static so that the lambda below can read them without a capture.
        static int32_t wantedK, count;
        wantedK = c.k;
        count = c.skinCount;
        GameRandom.Seed(
            SeedWhere([](GameRandomGenerator& g) { return g.Next() % count == wantedK; }));
        uint32_t before = GameRandom.state;
        EXPECT_EQ(PickSkin(), c.skin) << "mask " << c.skinSelect << " k " << c.k;
        EXPECT_EQ(DrawsSince(before), 1);
    }
}

}  // namespace
