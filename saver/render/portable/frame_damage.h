// Where a frame differs from the last one: the damage gathered on tiles of the
// frame as the composer finds it (DamagedTiles), and its cut into the few
// disjoint rectangles that cost the platform least to show (FrameDamage).
#pragma once
#include <cstdint>
#include <memory>

#include "render/portable/pixel_grid.h"

// Where a frame differs from the last one: at most MostDamageRects disjoint
// rectangles within the frame, roughly from the top down, or none when
// nothing changed. Scattered change is gathered into larger rectangles, so
// more pixels than changed may be in them. The limit is above the
// rectangles of the default population's first seconds at 3840 x 2160
// (about 1,100 of them, 10 % of the screen, where 1,024 had sent every such
// frame whole); the cost of the rectangles sends a busier frame whole first.
constexpr int32_t MostDamageRects = 4096;
struct FrameDamage {
    int32_t count;
    PixelRect rects[MostDamageRects];
};

// Damage is gathered on tiles of 32 x 32 pixels, each tile keeping the box of
// the damage within it: once rectangles shrink to their damage, finer tiles
// cost the platform about as much and take four times the work.
constexpr int32_t TileShift = 5;
constexpr int32_t TileSize = 1 << TileShift;
// Damage is widened to whole runs of 4 columns (16 bytes): the platform
// copies a rectangle row by row, and rows of odd widths and places cost it
// more than the few pixels more. (Runs of 8 copied 12 % more pixels for
// the same time or slightly more, runs of 16 more time.)
constexpr int32_t DamageColumns = 4;
// Damage is kept in 16 bits a side.
constexpr int32_t MostFrameSide = 65535;

// A rectangle of the frame, empty when right <= left.
struct ChangeBox {
    uint16_t left, top, right, bottom;
};

inline bool IsEmpty(const ChangeBox& box) { return box.right <= box.left; }

// The damage of a frame on its tiles, `columns` x `rows` of them, row after
// row: per tile the box of its damage, empty where it shows as before. A bit
// per tile, `markWords` words a row of tiles, marks those that have some, so
// that finding and clearing them skips the rest: most tiles have none.
// `count` is how many have some.
struct DamagedTiles {
    int32_t frameWidth = 0, frameHeight = 0;
    int32_t columns = 0, rows = 0;
    int32_t markWords = 0;
    std::unique_ptr<ChangeBox[]> boxes;
    std::unique_ptr<uint64_t[]> marks;
    int64_t count = 0;
};

// Tiles without damage for a frame of width x height (of at most
// MostFrameSide a side); false when their memory cannot be had, and then
// there are none.
bool SizeDamagedTiles(DamagedTiles& tiles, int32_t width, int32_t height);

// Empties the damage of the tiles that have some.
void ForgetDamage(DamagedTiles& tiles);

// Adds `area` of the frame, widened to runs of DamageColumns within the
// frame, to the damage of the tiles it touches.
void AddDamage(DamagedTiles& tiles, const PixelRect& area);

// The first tile of a row of tiles from `column` on that has damage, by the
// row's marks, or `columns` when none has.
inline int32_t NextDamagedTile(const uint64_t* marks, int32_t column, int32_t columns) {
    while (column < columns) {
        const uint64_t ahead = marks[column >> 6] >> (column & 63);
        if (ahead) {
            const int32_t found = column + __builtin_ctzll(ahead);
            return found < columns ? found : columns;
        }
        column = (column | 63) + 1;
    }
    return columns;
}

// A rectangle of a cut as it grows: the tiles' columns it spans, which a run
// of the row below must match to make it taller, and the damage within it.
struct CutRect {
    int32_t firstColumn, endColumn;
    ChangeBox box;
};

// The memory a cut works in, kept with the composer: the rectangles, and
// those that end on the row above and on this row, left to right, which a
// run of the next row may make taller.
struct DamageCutScratch {
    CutRect rects[MostDamageRects];
    int32_t ending[2][MostDamageRects];
};

// Where the damage of `tiles` is shown, into `damage`: none when no tile has
// any; else the disjoint rectangles around it that cost the platform least,
// at `rectCost` pixels a rectangle besides its pixels, each only as large as
// the damage of its tiles; or the whole frame when that costs less (its one
// copy streams through memory, so it counts as half its pixels) or the
// rectangles would be more than MostDamageRects. Gives whether it is the
// whole frame.
bool CutDamage(const DamagedTiles& tiles, int64_t rectCost, DamageCutScratch& scratch,
               FrameDamage& damage);

// The whole frame of width x height as its damage.
void DamageWholeFrame(FrameDamage& damage, int32_t width, int32_t height);
