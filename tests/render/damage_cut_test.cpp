// The cut of a frame's damage on hand-made tiles: the rectangles must lie in
// the frame without overlapping, each tile's damage must lie whole in one of
// them, each must be no larger than the damage of its tiles, and the cut
// must take the whole frame where that costs less or where it would need
// more than MostDamageRects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/portable/frame_damage.h"

namespace {

// A tile's damage, from the frame's top-left.
struct TileMark {
    int32_t column, row;
    ChangeBox box;
};

// The whole of the tile at (column, row).
TileMark WholeTile(int32_t column, int32_t row) {
    return TileMark{
        column, row,
        ChangeBox{static_cast<uint16_t>(column * TileSize), static_cast<uint16_t>(row * TileSize),
                  static_cast<uint16_t>((column + 1) * TileSize),
                  static_cast<uint16_t>((row + 1) * TileSize)}};
}

void MarkTile(DamagedTiles& tiles, const TileMark& mark) {
    ChangeBox& box = tiles.boxes[static_cast<size_t>(mark.row) * tiles.columns + mark.column];
    if (IsEmpty(box)) {
        ++tiles.count;
        tiles.marks[static_cast<size_t>(mark.row) * tiles.markWords + (mark.column >> 6)] |=
            uint64_t{1} << (mark.column & 63);
    }
    box = mark.box;
}

bool Holds(const PixelRect& rect, const ChangeBox& box) {
    return rect.left <= box.left && rect.top <= box.top && rect.right >= box.right &&
           rect.bottom >= box.bottom;
}

bool Meet(const PixelRect& a, const PixelRect& b) { return !IsEmpty(Within(a, b)); }

class DamageCutTest : public ::testing::Test {
  protected:
    // Cuts `marks` on a frame of width x height; gives whether it is whole.
    bool Cut(int32_t width, int32_t height, int64_t rectCost, const std::vector<TileMark>& marks) {
        EXPECT_TRUE(SizeDamagedTiles(tiles, width, height));
        for (const TileMark& mark : marks) MarkTile(tiles, mark);
        return CutDamage(tiles, rectCost, *scratch, *damage);
    }

    // The rectangles of a cut in part: within the frame, disjoint, every
    // tile's damage wholly in one of them, and each one the box around the
    // damage of the tiles it holds.
    void ExpectRectsFitTheTiles(const std::vector<TileMark>& marks) {
        ASSERT_GT(damage->count, 0);
        ASSERT_LE(damage->count, MostDamageRects);
        std::vector<PixelRect> around(damage->count, PixelRect{0, 0, 0, 0});
        for (int32_t i = 0; i < damage->count; ++i) {
            const PixelRect& rect = damage->rects[i];
            ASSERT_FALSE(IsEmpty(rect)) << "rectangle " << i;
            ASSERT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= tiles.frameWidth &&
                        rect.bottom <= tiles.frameHeight)
                << "rectangle " << i << " leaves the frame";
            for (int32_t j = 0; j < i; ++j)
                ASSERT_FALSE(Meet(rect, damage->rects[j]))
                    << "rectangles " << j << " and " << i << " overlap";
        }
        for (const TileMark& mark : marks) {
            int32_t holding = -1;
            for (int32_t i = 0; i < damage->count && holding < 0; ++i)
                if (Holds(damage->rects[i], mark.box)) holding = i;
            ASSERT_GE(holding, 0) << "tile (" << mark.column << ", " << mark.row
                                  << ") lies in no rectangle whole";
            around[holding] = Around(around[holding], PixelRect{mark.box.left, mark.box.top,
                                                                mark.box.right, mark.box.bottom});
        }
        for (int32_t i = 0; i < damage->count; ++i) {
            const PixelRect& rect = damage->rects[i];
            EXPECT_TRUE(rect.left == around[i].left && rect.top == around[i].top &&
                        rect.right == around[i].right && rect.bottom == around[i].bottom)
                << "rectangle " << i << " is larger than its tiles' damage";
        }
    }

    DamagedTiles tiles;
    std::unique_ptr<DamageCutScratch> scratch{new DamageCutScratch};
    std::unique_ptr<FrameDamage> damage{new FrameDamage};
};

// A 320 x 160 frame (10 x 5 tiles): where the rectangles' cost decides
// between apart and together, and where columns that differ keep a run from
// making the rectangle above taller.
TEST_F(DamageCutTest, JoinsTilesWhereOneRectangleCostsLessThanTwo) {
    // Strips of a tile's full width at its top and at its bottom.
    const auto top = [](int32_t column, int32_t row) {
        TileMark mark = WholeTile(column, row);
        mark.box.bottom = static_cast<uint16_t>(mark.box.top + 2);
        return mark;
    };
    const auto bottom = [](int32_t column, int32_t row) {
        TileMark mark = WholeTile(column, row);
        mark.box.top = static_cast<uint16_t>(mark.box.bottom - 2);
        return mark;
    };
    const struct {
        const char* name;
        int64_t rectCost;
        std::vector<TileMark> marks;
        std::vector<PixelRect> wanted;
    } cases[] = {
        {"one tile, shrunk to its damage",
         640,
         {{2, 1, ChangeBox{70, 40, 74, 45}}},
         {{70, 40, 74, 45}}},
        {"neighbours on a row", 640, {WholeTile(3, 2), WholeTile(4, 2)}, {{96, 64, 160, 96}}},
        {"a gap dearer than a rectangle",
         640,
         {WholeTile(1, 0), WholeTile(3, 0)},
         {{32, 0, 64, 32}, {96, 0, 128, 32}}},
        {"a gap cheaper than a rectangle",
         2048,
         {WholeTile(1, 0), WholeTile(3, 0)},
         {{32, 0, 128, 32}}},
        {"a column of whole tiles",
         64,
         {WholeTile(5, 1), WholeTile(5, 2), WholeTile(5, 3)},
         {{160, 32, 192, 128}}},
        {"strips far apart, rectangles cheap",
         640,
         {top(0, 1), bottom(0, 2)},
         {{0, 32, 32, 34}, {0, 94, 32, 96}}},
        {"strips far apart, rectangles dear", 4096, {top(0, 1), bottom(0, 2)}, {{0, 32, 32, 96}}},
        {"a run below spanning other columns",
         640,
         {WholeTile(6, 0), WholeTile(7, 0), WholeTile(6, 1)},
         {{192, 0, 256, 32}, {192, 32, 224, 64}}},
        {"a narrower run below, one pixel high",
         640,
         {WholeTile(6, 0),
          WholeTile(7, 0),
          WholeTile(8, 0),
          {6, 1, ChangeBox{192, 32, 224, 33}},
          {8, 1, ChangeBox{256, 32, 288, 33}}},
         {{192, 0, 288, 32}, {192, 32, 224, 33}, {256, 32, 288, 33}}},
        {"a column right of another rectangle",
         640,
         {WholeTile(0, 0), WholeTile(3, 0), WholeTile(3, 1)},
         {{0, 0, 32, 32}, {96, 0, 128, 64}}},
        {"a gap costing just a rectangle",
         1024,
         {WholeTile(1, 0), WholeTile(3, 0)},
         {{32, 0, 64, 32}, {96, 0, 128, 32}}},
        // Near each other across the tile between, but that is more whole
        // tiles than a rectangle costs.
        {"specks beyond the tiles a rectangle bridges",
         640,
         {{1, 0, ChangeBox{60, 0, 64, 1}}, {3, 0, ChangeBox{96, 0, 100, 1}}},
         {{60, 0, 64, 1}, {96, 0, 100, 1}}},
        {"diagonal tiles",
         640,
         {WholeTile(0, 0), WholeTile(1, 1), WholeTile(2, 2)},
         {{0, 0, 32, 32}, {32, 32, 64, 64}, {64, 64, 96, 96}}},
        {"the frame's last tiles", 640, {WholeTile(9, 4)}, {{288, 128, 320, 160}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(Cut(320, 160, c.rectCost, c.marks));
        ExpectRectsFitTheTiles(c.marks);
        ASSERT_EQ(damage->count, static_cast<int32_t>(c.wanted.size()));
        for (int32_t i = 0; i < damage->count; ++i) {
            const PixelRect& got = damage->rects[i];
            const PixelRect& want = c.wanted[i];
            EXPECT_TRUE(got.left == want.left && got.top == want.top && got.right == want.right &&
                        got.bottom == want.bottom)
                << "rectangle " << i << ": " << got.left << ", " << got.top << ", " << got.right
                << ", " << got.bottom;
        }
    }
}

TEST_F(DamageCutTest, NoDamagedTileIsNoRectangle) {
    EXPECT_FALSE(Cut(320, 160, 640, {}));
    EXPECT_EQ(damage->count, 0);
}

// A 128 x 64 frame, whole at 4,096 pixels of cost: three scattered tiles cost
// 3,072 pixels and three rectangles, and a frame more than half damaged is
// whole without a cut.
TEST_F(DamageCutTest, TakesTheWholeFrameWhereThatCostsLess) {
    const std::vector<TileMark> scattered{WholeTile(0, 0), WholeTile(2, 0), WholeTile(1, 1)};
    const struct {
        const char* name;
        int64_t rectCost;
        std::vector<TileMark> marks;
        bool whole;
    } cases[] = {
        {"rectangles cheap enough", 64, scattered, false},
        {"rectangles too dear", 640, scattered, true},
        {"half the tiles",
         1,
         {WholeTile(0, 0), WholeTile(1, 0), WholeTile(2, 0), WholeTile(3, 0)},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cut(128, 64, c.rectCost, c.marks), c.whole);
        if (c.whole) {
            ASSERT_EQ(damage->count, 1);
            const PixelRect& rect = damage->rects[0];
            EXPECT_TRUE(rect.left == 0 && rect.top == 0 && rect.right == 128 && rect.bottom == 64);
        } else {
            ExpectRectsFitTheTiles(c.marks);
        }
    }
}

// Lone 4 x 1 specks on every other tile of every other row, cheap
// rectangles: as many rectangles as specks, up to MostDamageRects, and the
// whole frame for one speck more.
TEST_F(DamageCutTest, TakesTheWholeFramePastTheMostRectangles) {
    constexpr int32_t Columns = 256, Rows = 128;  // 8,192 x 4,096 pixels
    std::vector<TileMark> specks;
    for (int32_t row = 0; row < Rows; row += 2)
        for (int32_t column = 0; column < Columns; column += 2) {
            TileMark mark = WholeTile(column, row);
            mark.box.right = static_cast<uint16_t>(mark.box.left + 4);
            mark.box.bottom = static_cast<uint16_t>(mark.box.top + 1);
            specks.push_back(mark);
        }
    ASSERT_GT(specks.size(), static_cast<size_t>(MostDamageRects));
    specks.resize(MostDamageRects);
    EXPECT_FALSE(Cut(Columns * TileSize, Rows * TileSize, 1, specks));
    EXPECT_EQ(damage->count, MostDamageRects);
    ExpectRectsFitTheTiles(specks);
    specks.push_back(WholeTile(Columns - 1, Rows - 1));
    EXPECT_TRUE(Cut(Columns * TileSize, Rows * TileSize, 1, specks));
    EXPECT_EQ(damage->count, 1);
}

// Boxes of every size and place within their tiles on random tiles of a frame
// whose sides end within a tile, over the range of the platforms' costs: the
// rectangles must fit the tiles whatever joins them.
TEST_F(DamageCutTest, RectanglesFitRandomTilesAtEveryCost) {
    constexpr int32_t Width = 1000, Height = 600;  // 32 x 19 tiles, the last ones cut short
    uint32_t state = 3;
    const auto next = [&state](uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    for (int64_t rectCost : {1, 640, 1536, 8192})
        for (int32_t round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message() << "cost " << rectCost << ", round " << round);
            std::vector<TileMark> marks;
            std::vector<bool> taken(32 * 19, false);
            const uint32_t wanted = 1 + next(120);
            for (uint32_t i = 0; i < wanted; ++i) {
                const int32_t column = static_cast<int32_t>(next(32));
                const int32_t row = static_cast<int32_t>(next(19));
                if (taken[static_cast<size_t>(row) * 32 + column]) continue;
                taken[static_cast<size_t>(row) * 32 + column] = true;
                const int32_t tileRight = std::min((column + 1) * TileSize, Width);
                const int32_t tileBottom = std::min((row + 1) * TileSize, Height);
                const int32_t left = column * TileSize + static_cast<int32_t>(next(TileSize / 2));
                const int32_t top = row * TileSize + static_cast<int32_t>(next(TileSize / 2));
                const int32_t right =
                    std::min(tileRight, left + 1 + static_cast<int32_t>(next(TileSize)));
                const int32_t bottom =
                    std::min(tileBottom, top + 1 + static_cast<int32_t>(next(TileSize)));
                if (left >= right || top >= bottom) continue;
                marks.push_back(TileMark{
                    column, row,
                    ChangeBox{static_cast<uint16_t>(left), static_cast<uint16_t>(top),
                              static_cast<uint16_t>(right), static_cast<uint16_t>(bottom)}});
            }
            if (Cut(Width, Height, rectCost, marks)) continue;
            ExpectRectsFitTheTiles(marks);
            if (HasFatalFailure()) return;
        }
}

}  // namespace
