// The damage's tiles (sized, emptied, added to) and its cut into rectangles.
#include "render/portable/frame_damage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

int64_t Area(const ChangeBox& box) {
    return static_cast<int64_t>(box.right - box.left) * (box.bottom - box.top);
}

// Whether one rectangle around both costs less than the two apart.
bool CheaperTogether(const ChangeBox& a, const ChangeBox& b, int64_t rectCost) {
    return Area(Around(a, b)) - Area(a) - Area(b) < rectCost;
}

// What showing the whole frame costs, in the pixels of a cut's cost: its one
// copy streams through memory, where the rows of rectangles scattered over
// it cost about twice as much a pixel.
int64_t WholeFrameCost(const DamagedTiles& tiles) {
    return static_cast<int64_t>(tiles.frameWidth) * tiles.frameHeight / 2;
}

// The damaged tiles cut into disjoint rectangles: each row of tiles gives its
// runs, gaps bridged where a rectangle costs more than the pixels between,
// and a run that spans the columns of a rectangle ending on the row above
// makes that one taller. Each rectangle is then only as large as the damage
// of its tiles. Gives what showing them costs, in pixels, or -1 when they
// take more than MostDamageRects or their tiles alone cost more than the
// whole frame. (Cutting also on cells of 2 to 8 tiles, and taking the
// cheapest cut, saved less than 1 % of that cost in the compose benchmark's
// runs, for a second cut every frame.)
int64_t CutIntoRects(const DamagedTiles& tiles, int64_t rectCost, DamageCutScratch& scratch,
                     FrameDamage& damage) {
    const int32_t columns = tiles.columns, rows = tiles.rows;
    if (tiles.count * TileSize * TileSize >= WholeFrameCost(tiles)) return -1;
    const int64_t bridgedTiles = rectCost / (TileSize * TileSize);
    const int32_t bridged = static_cast<int32_t>(bridgedTiles < columns ? bridgedTiles : columns);
    CutRect* const rects = scratch.rects;
    int32_t count = 0;
    int32_t endingCount[2] = {0, 0};
    const ChangeBox* boxes = tiles.boxes.get();
    const uint64_t* marks = tiles.marks.get();
    for (int32_t row = 0; row < rows; ++row, boxes += columns, marks += tiles.markWords) {
        const int32_t* above = scratch.ending[(row & 1) ^ 1];
        const int32_t aboveCount = endingCount[(row & 1) ^ 1];
        int32_t* here = scratch.ending[row & 1];
        int32_t& hereCount = endingCount[row & 1];
        hereCount = 0;
        int32_t next = 0;  // the first rectangle above not left of this run
        for (int32_t column = NextDamagedTile(marks, 0, columns); column < columns;
             column = NextDamagedTile(marks, column, columns)) {
            const int32_t first = column;
            ChangeBox run = boxes[column];
            for (int32_t look = NextDamagedTile(marks, column + 1, columns);
                 look < columns && look <= column + bridged + 1;
                 look = NextDamagedTile(marks, look + 1, columns)) {
                if (!CheaperTogether(run, boxes[look], rectCost)) break;
                run = Around(run, boxes[look]);
                column = look;
            }
            ++column;
            while (next < aboveCount && rects[above[next]].firstColumn < first) ++next;
            if (next < aboveCount) {
                CutRect& taller = rects[above[next]];
                if (taller.firstColumn == first && taller.endColumn == column &&
                    CheaperTogether(taller.box, run, rectCost)) {
                    taller.box = Around(taller.box, run);
                    here[hereCount++] = above[next++];
                    continue;
                }
            }
            if (count == MostDamageRects) return -1;
            rects[count] = CutRect{first, column, run};
            here[hereCount++] = count++;
        }
    }
    int64_t cost = count * rectCost;
    damage.count = count;
    for (int32_t i = 0; i < count; ++i) {
        const ChangeBox& box = rects[i].box;
        damage.rects[i] = PixelRect{box.left, box.top, box.right, box.bottom};
        cost += Area(box);
    }
    return cost;
}

}  // namespace

bool SizeDamagedTiles(DamagedTiles& tiles, int32_t width, int32_t height) {
    tiles = DamagedTiles{};
    if (width <= 0 || height <= 0 || width > MostFrameSide || height > MostFrameSide) return false;
    const int32_t columns = (width + TileSize - 1) >> TileShift;
    const int32_t rows = (height + TileSize - 1) >> TileShift;
    const int32_t markWords = (columns + 63) >> 6;
    tiles.boxes.reset(new (std::nothrow) ChangeBox[static_cast<size_t>(columns) * rows]());
    tiles.marks.reset(new (std::nothrow) uint64_t[static_cast<size_t>(markWords) * rows]());
    if (!tiles.boxes || !tiles.marks) {
        tiles = DamagedTiles{};
        return false;
    }
    tiles.frameWidth = width;
    tiles.frameHeight = height;
    tiles.columns = columns;
    tiles.rows = rows;
    tiles.markWords = markWords;
    return true;
}

void ForgetDamage(DamagedTiles& tiles) {
    for (int32_t row = 0; row < tiles.rows; ++row) {
        uint64_t* marks = tiles.marks.get() + static_cast<size_t>(row) * tiles.markWords;
        ChangeBox* boxes = tiles.boxes.get() + static_cast<size_t>(row) * tiles.columns;
        for (int32_t column = NextDamagedTile(marks, 0, tiles.columns); column < tiles.columns;
             column = NextDamagedTile(marks, column + 1, tiles.columns))
            boxes[column] = ChangeBox{};
        std::memset(marks, 0, static_cast<size_t>(tiles.markWords) * sizeof *marks);
    }
    tiles.count = 0;
}

void AddDamage(DamagedTiles& tiles, const PixelRect& exact) {
    if (IsEmpty(exact)) return;
    const PixelRect area{
        exact.left & -DamageColumns, exact.top,
        std::min((exact.right + DamageColumns - 1) & -DamageColumns, tiles.frameWidth),
        exact.bottom};
    const int32_t lastColumn = (area.right - 1) >> TileShift;
    for (int32_t row = area.top >> TileShift; row <= (area.bottom - 1) >> TileShift; ++row) {
        ChangeBox* boxes = tiles.boxes.get() + static_cast<size_t>(row) * tiles.columns;
        uint64_t* marks = tiles.marks.get() + static_cast<size_t>(row) * tiles.markWords;
        const uint16_t top = static_cast<uint16_t>(std::max(area.top, row << TileShift));
        const uint16_t bottom =
            static_cast<uint16_t>(std::min(area.bottom, (row + 1) << TileShift));
        for (int32_t column = area.left >> TileShift; column <= lastColumn; ++column) {
            const ChangeBox within{
                static_cast<uint16_t>(std::max(area.left, column << TileShift)), top,
                static_cast<uint16_t>(std::min(area.right, (column + 1) << TileShift)), bottom};
            if (IsEmpty(boxes[column])) {
                ++tiles.count;
                marks[column >> 6] |= uint64_t{1} << (column & 63);
            }
            boxes[column] = Around(boxes[column], within);
        }
    }
}

bool CutDamage(const DamagedTiles& tiles, int64_t rectCost, DamageCutScratch& scratch,
               FrameDamage& damage) {
    damage.count = 0;
    if (tiles.count == 0) return false;
    const int64_t cost = CutIntoRects(tiles, rectCost, scratch, damage);
    if (cost >= 0 && cost < WholeFrameCost(tiles)) return false;
    DamageWholeFrame(damage, tiles.frameWidth, tiles.frameHeight);
    return true;
}

void DamageWholeFrame(FrameDamage& damage, int32_t width, int32_t height) {
    damage.count = 1;
    damage.rects[0] = PixelRect{0, 0, width, height};
}
