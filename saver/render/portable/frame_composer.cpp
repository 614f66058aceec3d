#include "render/portable/frame_composer.h"

#include <cstring>
#include <new>

#include "render/portable/keyed_sheet.h"
#include "render/portable/panel_layout.h"
#include "sim/world.h"

namespace {

// Every sprite is filed under the cells that it touches where the frame is
// shown, so that a piece of the frame looks only at the sprites near it, and
// sprites away from the damage cost no more than a look: cells of 32 rows by 128
// columns when the frame is shown in part, as most pieces of its damage are
// a few dozen pixels wide (looking through all the sprites of their rows
// cost more than copying the few that meet them), and of 32 whole rows when
// it is shown whole, as a piece of whole rows would draw the sprites cut by
// the cells' sides in two.
constexpr int32_t BandShift = 5;
constexpr int32_t BandHeight = 1 << BandShift;
constexpr int32_t PartBlockShift = 7;
constexpr int32_t WholeBlockShift = 16;   // one block wider than any frame (MostFrameSide)
constexpr uint32_t FirstCapacity = 4096;  // sprites, before the first growth

// A piece is composed in memory of this many pixels (256 KB, or one row of a
// wider frame), which stays in the processor's nearest caches while it is
// composed and copied out.
constexpr int32_t PiecePixels = 1 << 16;
// It begins on a cache line, so that a piece's rows, whole runs of
// DamageColumns pixels wide, lie on 16 bytes as the frame's do: the
// platform's row copies run faster with both sides aligned alike (under Wine
// 12 % less time in the copies at 3840 x 2160).
constexpr std::align_val_t PieceAlignment{64};

// Damage is found from the sprites, not the pixels: a sprite that stays (the
// same record's picture at the same place) leaves its pixels as they were,
// so long as those that stay are drawn in the same order, and only the
// opaque boxes of the sprites that came or went, in this frame and the
// last, can differ. Those boxes are gathered on tiles of 32 x 32 pixels,
// each tile keeping the box of the damage within it: once rectangles shrink
// to their damage, finer tiles cost the platform about as much and take
// four times the work.
constexpr int32_t TileShift = 5;
constexpr int32_t TileSize = 1 << TileShift;
// Damage is widened to whole runs of 4 columns (16 bytes): the platform
// copies a rectangle row by row, and rows of odd widths and places cost it
// more than the few pixels more. (Runs of 8 copied 12 % more pixels for
// the same time or slightly more, runs of 16 more time.)
constexpr int32_t DamageColumns = 4;
// Damage is kept in 16 bits a side.
constexpr int32_t MostFrameSide = 65535;

// The box of a sprite's opaque pixels from its top-left (OpaqueBoxOf), in
// bytes, which keep the table of them small; a square larger than a byte
// can tell counts as opaque throughout.
struct OpaqueBox {
    uint8_t left, top, right, bottom;
};
constexpr int32_t MostBoxedSize = 255;

// A sprite of a frame and the World record it shows. Kept small (24 bytes in
// a 32-bit build), as a crowded frame's sprites are read from memory several
// times a frame.
struct FrameSprite {
    SpriteCopy copy;
    const void* record;
};

// The World's lists in drawing order, and how many there are.
enum WorldList : int32_t { WallList, BombList, FlameList, PlayerList, WorldLists };

// One frame's sprites in drawing order, and where each list's sprites end.
struct FrameSprites {
    FrameSprite* sprites;
    uint32_t count, capacity;
    uint32_t listEnds[WorldLists];
};

// The opaque boxes of the sheets' squares met so far, open addressing by the
// square's first pixel: a sprite's damage is only its opaque box (a player
// fills three fifths of its square), and most squares come back each frame.
struct OpaqueBoxSlot {
    const uint32_t* source;  // null when the slot is free
    int32_t size;
    OpaqueBox box;
};
constexpr int32_t OpaqueBoxSlotShift = 10;  // twice the squares of the sheets and more
constexpr uint32_t OpaqueBoxSlots = 1u << OpaqueBoxSlotShift;

// A rectangle of the frame, empty when right <= left.
struct ChangeBox {
    uint16_t left, top, right, bottom;
};

// The sprites of one frame filed cell after cell, a band's cells left to
// right and the bands top to bottom, each cell's sprites in drawing order.
struct SpriteFiling {
    // Per cell: the end of its sprites in `sprites`, where the next cell's begin.
    uint32_t* cellEnds;
    uint8_t* shown;  // per cell: whether a rectangle shown meets it
    SpriteCopy* sprites;
    uint32_t capacity;
    int32_t blockShift, blocks;  // of the cells' columns, and how many a band has
    // The frame's sprites that meet a cell shown, by their place in the
    // frame: most sprites of a frame shown in part meet none.
    uint32_t* meeting;
    uint32_t meetingCapacity;
};

// The panel's picture where a frame puts it, unclipped (a panel larger than
// the frame moves while its part on the frame stays), and that part.
struct PlacedPanel {
    PixelGrid picture;  // null pixels, and no size, when there is none
    int32_t x, y;
    PixelRect onFrame;
};

// What the composer keeps from frame to frame, sized by the screen and the
// population and grown only when they grow.
struct FrameComposerState {
    int32_t width, height;                      // of the frame, 0 when not composing
    int32_t bands;                              // of the filing's cells
    FrameSprites sprites[2];                    // this frame's and the last one's, see `current`
    SpriteFiling filing;                        // the last frame composed's sprites
    OpaqueBoxSlot opaqueBoxes[OpaqueBoxSlots];  // forgotten when the sheets change
    uint32_t opaqueBoxCount;
    uint32_t* piece;  // the pixels a piece is composed in
    int32_t piecePixels;
    PlacedPanel lastPanel;
    int32_t current;  // which of `sprites` is this frame's
    int32_t tileColumns, tileRows;
    // Per tile its damage, empty where it shows as before, and how many have
    // some. A bit per tile, `tileMarkWords` words a row of tiles, marks those
    // that have, so that finding and clearing them skips the rest: most tiles
    // have none.
    ChangeBox* tileDamage;
    int64_t damagedTiles;
    uint64_t* tileMarks;
    int32_t tileMarkWords;
    // False until the first frame: then there is no last frame to differ from.
    bool composedBefore;
    int64_t rectCost;  // in pixels, see BeginComposing
};

FrameComposerState Composer;

// The frame's size as a grid to clip to; it has no pixels.
PixelGrid FrameBounds() { return PixelGrid{nullptr, Composer.width, Composer.height}; }

int32_t Larger(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }

bool SameSprite(const SpriteCopy& a, const SpriteCopy& b) {
    return a.source == b.source && a.left == b.left && a.top == b.top && a.size == b.size;
}

// The opaque box of `sprite`'s square, of at most MostBoxedSize a side,
// scanned once while the table has room.
OpaqueBox OpaqueBoxOfSquare(const SpriteCopy& sprite) {
    const uint32_t mask = OpaqueBoxSlots - 1;
    // Fibonacci hashing spreads the sheets' evenly spaced squares.
    uint32_t slot =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sprite.source)) * 2654435761u >>
        (32 - OpaqueBoxSlotShift);
    while (Composer.opaqueBoxes[slot].source) {
        const OpaqueBoxSlot& known = Composer.opaqueBoxes[slot];
        if (known.source == sprite.source && known.size == sprite.size) return known.box;
        slot = (slot + 1) & mask;
    }
    const PixelRect opaque = OpaqueBoxOf(sprite);
    const OpaqueBox box{static_cast<uint8_t>(opaque.left), static_cast<uint8_t>(opaque.top),
                        static_cast<uint8_t>(opaque.right), static_cast<uint8_t>(opaque.bottom)};
    if (Composer.opaqueBoxCount < OpaqueBoxSlots / 2) {  // short probes, and a free slot always
        Composer.opaqueBoxes[slot] = OpaqueBoxSlot{sprite.source, sprite.size, box};
        ++Composer.opaqueBoxCount;
    }
    return box;
}

// Keeps the size x size square at (sourceX, sourceY) of `sheet`, centred on
// (x, y), as `record`'s for this frame if it reaches the frame and lies
// wholly on the sheet. Only such sprites are kept, so their places fit 32
// bits.
void QueueSprite(const void* record, const PixelGrid& sheet, int32_t sourceX, int32_t sourceY,
                 int32_t size, int32_t x, int32_t y) {
    const int64_t left = static_cast<int64_t>(x) - size / 2;
    const int64_t top = static_cast<int64_t>(y) - size / 2;
    if (size <= 0 || left >= Composer.width || top >= Composer.height || left + size <= 0 ||
        top + size <= 0 || !sheet.pixels || sourceX < 0 || sourceY < 0 ||
        sourceX > sheet.width - size || sourceY > sheet.height - size)
        return;
    FrameSprites& frame = Composer.sprites[Composer.current];
    if (frame.count == frame.capacity) {
        const uint32_t capacity = frame.capacity ? 2 * frame.capacity : FirstCapacity;
        FrameSprite* grown = new (std::nothrow) FrameSprite[capacity];
        if (!grown) return;
        if (frame.count) std::memcpy(grown, frame.sprites, frame.count * sizeof *grown);
        delete[] frame.sprites;
        frame.sprites = grown;
        frame.capacity = capacity;
    }
    FrameSprite& queued = frame.sprites[frame.count++];
    SpriteCopy& sprite = queued.copy;
    sprite.source = sheet.pixels + sourceY * sheet.width + sourceX;
    sprite.sheetWidth = sheet.width;
    sprite.left = static_cast<int32_t>(left);
    sprite.top = static_cast<int32_t>(top);
    sprite.size = size;
    queued.record = record;
}

// A frame without sprites, as when none could be filed.
void ForgetSprites(FrameSprites& frame) {
    frame.count = 0;
    for (uint32_t& end : frame.listEnds) end = 0;
}

// Walls, bombs, flames, players, each list from its head: later drawing
// covers earlier, as the sprites overlap on screen.
void QueueWorld(const SpriteSheetPixels& sheets) {
    FrameSprites& frame = Composer.sprites[Composer.current];
    ForgetSprites(frame);
    for (const Wall* wall = World.walls; wall; wall = wall->next)
        QueueSprite(wall, sheets.wall, wall->frame * wall->size, 0, wall->size, wall->x, wall->y);
    frame.listEnds[WallList] = frame.count;
    for (const Bomb* bomb = World.bombs; bomb; bomb = bomb->next)
        QueueSprite(bomb, sheets.bomb, bomb->frame * bomb->size, 0, bomb->size, bomb->x, bomb->y);
    frame.listEnds[BombList] = frame.count;
    for (const Flame* flame = World.flames; flame; flame = flame->next)
        QueueSprite(flame, sheets.flame, (flame->shapeBase + flame->step) * flame->size, 0,
                    flame->size, flame->x, flame->y);
    frame.listEnds[FlameList] = frame.count;
    for (const Player* player = World.players; player; player = player->next) {
        const int32_t pitch = player->size + 1;  // a cell's 24th row and column separate
        QueueSprite(player, sheets.player, (player->frameBase + player->walkPhase) * pitch,
                    player->skin * pitch, player->size, player->x, player->y);
    }
    frame.listEnds[PlayerList] = frame.count;
}

// The cells an area touches: bands first to last, and blocks first to last
// of each, the blocks `blockShift` columns wide.
struct FiledCells {
    int32_t firstBand, lastBand, firstBlock, lastBlock;
};

// Of a non-empty `area` within the frame.
FiledCells CellsMet(const PixelRect& area, int32_t blockShift) {
    return FiledCells{area.top >> BandShift, (area.bottom - 1) >> BandShift,
                      area.left >> blockShift, (area.right - 1) >> blockShift};
}

// Of a sprite that reaches the frame, as queued.
FiledCells CellsOf(const SpriteCopy& sprite, int32_t blockShift) {
    return CellsMet(PixelRect{Larger(sprite.left, 0), Larger(sprite.top, 0),
                              Smaller(sprite.left + sprite.size, Composer.width),
                              Smaller(sprite.top + sprite.size, Composer.height)},
                    blockShift);
}

// Calls file(cell) for each of the cells `place` holds, in a filing of
// `blocks` cells a band.
template <typename File>
void ForEachCell(const FiledCells& place, int32_t blocks, File file) {
    for (int32_t band = place.firstBand; band <= place.lastBand; ++band)
        for (int32_t block = place.firstBlock; block <= place.lastBlock; ++block)
            file(band * blocks + block);
}

// Files the queued sprites under the cells they touch that `rects` of the
// frame meet (no rectangle is empty), in cells `blockShift` columns wide:
// blocks for a frame shown in part, whole bands for one shown whole.
void FileSprites(const PixelRect* rects, int32_t rectCount, int32_t blockShift) {
    SpriteFiling& filing = Composer.filing;
    filing.blockShift = blockShift;
    filing.blocks = ((Composer.width - 1) >> blockShift) + 1;
    const int32_t blocks = filing.blocks;
    const int32_t cells = Composer.bands * blocks;
    const size_t endBytes = static_cast<size_t>(cells) * sizeof *filing.cellEnds;
    std::memset(filing.cellEnds, 0, endBytes);
    std::memset(filing.shown, 0, static_cast<size_t>(cells));
    for (int32_t i = 0; i < rectCount; ++i)
        ForEachCell(CellsMet(rects[i], blockShift), blocks,
                    [&](int32_t cell) { filing.shown[cell] = 1; });
    FrameSprites& frame = Composer.sprites[Composer.current];
    if (filing.meetingCapacity < frame.count) {
        delete[] filing.meeting;
        filing.meeting = new (std::nothrow) uint32_t[frame.capacity];
        filing.meetingCapacity = filing.meeting ? frame.capacity : 0;
        if (!filing.meeting) {  // no sprite is drawn
            ForgetSprites(frame);
            return;
        }
    }
    uint32_t filedCount = 0, meetingCount = 0;
    for (uint32_t i = 0; i < frame.count; ++i) {
        const uint32_t filedBefore = filedCount;
        ForEachCell(CellsOf(frame.sprites[i].copy, blockShift), blocks, [&](int32_t cell) {
            filing.cellEnds[cell] += filing.shown[cell];
            filedCount += filing.shown[cell];
        });
        if (filedCount != filedBefore) filing.meeting[meetingCount++] = i;
    }
    if (filedCount > filing.capacity) {
        uint32_t capacity = filing.capacity ? filing.capacity : FirstCapacity;
        while (capacity < filedCount) capacity *= 2;
        SpriteCopy* grown = new (std::nothrow) SpriteCopy[capacity];
        delete[] filing.sprites;
        filing.sprites = grown;
        filing.capacity = grown ? capacity : 0;
        if (!grown) {  // no sprite is drawn
            ForgetSprites(frame);
            std::memset(filing.cellEnds, 0, endBytes);
            return;
        }
    }
    // Each cell's count becomes its begin; filing moves it on to the cell's end.
    uint32_t begin = 0;
    for (int32_t cell = 0; cell < cells; ++cell) {
        const uint32_t count = filing.cellEnds[cell];
        filing.cellEnds[cell] = begin;
        begin += count;
    }
    for (uint32_t m = 0; m < meetingCount; ++m) {
        const SpriteCopy& sprite = frame.sprites[filing.meeting[m]].copy;
        ForEachCell(CellsOf(sprite, blockShift), blocks, [&](int32_t cell) {
            if (filing.shown[cell]) filing.sprites[filing.cellEnds[cell]++] = sprite;
        });
    }
}

bool IsEmpty(const ChangeBox& box) { return box.right <= box.left; }

// The first tile of a row of tiles from `column` on that has damage, by the
// row's marks, or `columns` when none has.
int32_t NextDamagedTile(const uint64_t* marks, int32_t column, int32_t columns) {
    while (column < columns) {
        const uint64_t ahead = marks[column >> 6] >> (column & 63);
        if (ahead) return Smaller(column + __builtin_ctzll(ahead), columns);
        column = (column | 63) + 1;
    }
    return columns;
}

// Empties the damage of the tiles that have some.
void ForgetTileDamage() {
    for (int32_t row = 0; row < Composer.tileRows; ++row) {
        uint64_t* marks = Composer.tileMarks + static_cast<size_t>(row) * Composer.tileMarkWords;
        ChangeBox* tiles = Composer.tileDamage + static_cast<size_t>(row) * Composer.tileColumns;
        for (int32_t column = NextDamagedTile(marks, 0, Composer.tileColumns);
             column < Composer.tileColumns;
             column = NextDamagedTile(marks, column + 1, Composer.tileColumns))
            tiles[column] = ChangeBox{};
        std::memset(marks, 0, static_cast<size_t>(Composer.tileMarkWords) * sizeof *marks);
    }
    Composer.damagedTiles = 0;
}

// Adds `area` of the frame to the damage of the tiles it touches.
void AddDamage(const PixelRect& exact) {
    if (IsEmpty(exact)) return;
    const PixelRect area{
        exact.left & -DamageColumns, exact.top,
        Smaller((exact.right + DamageColumns - 1) & -DamageColumns, Composer.width), exact.bottom};
    const int32_t lastColumn = (area.right - 1) >> TileShift;
    for (int32_t row = area.top >> TileShift; row <= (area.bottom - 1) >> TileShift; ++row) {
        ChangeBox* tiles = Composer.tileDamage + static_cast<size_t>(row) * Composer.tileColumns;
        uint64_t* marks = Composer.tileMarks + static_cast<size_t>(row) * Composer.tileMarkWords;
        const uint16_t top = static_cast<uint16_t>(Larger(area.top, row << TileShift));
        const uint16_t bottom = static_cast<uint16_t>(Smaller(area.bottom, (row + 1) << TileShift));
        for (int32_t column = area.left >> TileShift; column <= lastColumn; ++column) {
            const ChangeBox within{
                static_cast<uint16_t>(Larger(area.left, column << TileShift)), top,
                static_cast<uint16_t>(Smaller(area.right, (column + 1) << TileShift)), bottom};
            if (IsEmpty(tiles[column])) {
                ++Composer.damagedTiles;
                marks[column >> 6] |= uint64_t{1} << (column & 63);
            }
            tiles[column] = Around(tiles[column], within);
        }
    }
}

// Adds the opaque box of `sprite`, as queued, to the damage.
void AddSpriteDamage(const SpriteCopy& sprite) {
    const PixelGrid bounds = FrameBounds();
    if (sprite.size > MostBoxedSize) {
        AddDamage(ClipToGrid(bounds, sprite.left, sprite.top, sprite.size, sprite.size));
        return;
    }
    const OpaqueBox opaque = OpaqueBoxOfSquare(sprite);
    AddDamage(ClipToGrid(bounds, sprite.left + opaque.left, sprite.top + opaque.top,
                         opaque.right - opaque.left, opaque.bottom - opaque.top));
}

// Adds the sprites of this frame and the last that came or went to the
// damage: all but those that stay, the same record's same picture, in the
// same order in both frames. Each of the World's lists gains records at its
// head and loses them anywhere, keeping the order of the rest, so walking
// both frames' sprites of a list from its tail meets each record of the last
// frame that is still there as it meets this frame's: a record of the last
// frame that is not this frame's under the walk went (or left the frame),
// unless it is this frame's next one, and this one came in between (or
// reached the frame). A record's memory may serve a record of the same list
// that came after another went, so a pair stays only with the same picture;
// and any pairing in order of the same pictures is right, so lists out of
// this order would find more damage but as right.
void AddDamageOfChangedSprites() {
    const FrameSprites& now = Composer.sprites[Composer.current];
    const FrameSprites& last = Composer.sprites[Composer.current ^ 1];
    uint32_t nowBegin = 0, lastBegin = 0;
    for (int32_t list = 0; list < WorldLists; ++list) {
        uint32_t i = now.listEnds[list], j = last.listEnds[list];
        while (i > nowBegin && j > lastBegin) {
            const FrameSprite& shown = now.sprites[i - 1];
            const FrameSprite& before = last.sprites[j - 1];
            if (shown.record == before.record) {
                if (!SameSprite(shown.copy, before.copy)) {
                    AddSpriteDamage(shown.copy);
                    AddSpriteDamage(before.copy);
                }
                --i;
                --j;
            } else if (i - 1 > nowBegin && now.sprites[i - 2].record == before.record) {
                AddSpriteDamage(shown.copy);
                --i;
            } else {
                AddSpriteDamage(before.copy);
                --j;
            }
        }
        for (; i > nowBegin; --i) AddSpriteDamage(now.sprites[i - 1].copy);
        for (; j > lastBegin; --j) AddSpriteDamage(last.sprites[j - 1].copy);
        nowBegin = now.listEnds[list];
        lastBegin = last.listEnds[list];
    }
}

// Each tile's damage: the opaque boxes of the sprites that came or went, in
// this frame and the last, both places of a panel that moved or became
// another picture, and the parts of one that stayed that were drawn anew.
// Gives how many tiles have damage.
int64_t FindDamagedTiles(const PlacedPanel& panel, const PanelRedraw& redrawn) {
    ForgetTileDamage();
    AddDamageOfChangedSprites();
    const PlacedPanel& last = Composer.lastPanel;
    if (panel.x != last.x || panel.y != last.y || panel.picture.pixels != last.picture.pixels ||
        panel.picture.width != last.picture.width || panel.picture.height != last.picture.height) {
        AddDamage(last.onFrame);
        AddDamage(panel.onFrame);
    } else if (panel.picture.pixels) {
        for (int32_t i = 0; i < redrawn.count; ++i) {
            const PixelRect& area = redrawn.areas[i];
            AddDamage(Within(PixelRect{panel.x + area.left, panel.y + area.top,
                                       panel.x + area.right, panel.y + area.bottom},
                             panel.onFrame));
        }
    }
    return Composer.damagedTiles;
}

int64_t Area(const ChangeBox& box) {
    return static_cast<int64_t>(box.right - box.left) * (box.bottom - box.top);
}

// Whether one rectangle around both costs less than the two apart.
bool CheaperTogether(const ChangeBox& a, const ChangeBox& b) {
    return Area(Around(a, b)) - Area(a) - Area(b) < Composer.rectCost;
}

// What showing the whole frame costs, in the pixels of a cut's cost: its one
// copy streams through memory, where the rows of rectangles scattered over
// it cost about twice as much a pixel.
int64_t WholeFrameCost() { return static_cast<int64_t>(Composer.width) * Composer.height / 2; }

// The damaged tiles cut into disjoint rectangles: each row of tiles gives its
// runs, gaps bridged where a rectangle costs more than the pixels between,
// and a run that spans the columns of a rectangle ending on the row above
// makes that one taller. Each rectangle is then only as large as the damage
// of its tiles. Gives what showing them costs, in pixels, or -1 when they
// take more than MostDamageRects or their tiles alone cost more than the
// whole frame. (Cutting also on cells of 2 to 8 tiles, and taking the
// cheapest cut, saved less than 1 % of that cost in the compose benchmark's
// runs, for a second cut every frame.)
int64_t CutIntoRects(int64_t damagedTiles, FrameDamage& damage) {
    const int32_t columns = Composer.tileColumns, rows = Composer.tileRows;
    const ChangeBox* tiles = Composer.tileDamage;
    if (damagedTiles * TileSize * TileSize >= WholeFrameCost()) return -1;
    const int64_t bridgedTiles = Composer.rectCost / (TileSize * TileSize);
    const int32_t bridged = static_cast<int32_t>(bridgedTiles < columns ? bridgedTiles : columns);
    // Each rectangle's columns, the tiles' edges, that a run below must match
    // to make it taller, and the damage within it.
    int32_t spans[MostDamageRects][2];
    ChangeBox boxes[MostDamageRects];
    int32_t count = 0;
    // The rectangles that end on the row above, left to right, and those that
    // end on this row: the ones a run of the next row may make taller.
    int32_t ending[2][MostDamageRects];
    int32_t endingCount[2] = {0, 0};
    const uint64_t* marks = Composer.tileMarks;
    for (int32_t row = 0; row < rows; ++row, tiles += columns, marks += Composer.tileMarkWords) {
        const int32_t* above = ending[(row & 1) ^ 1];
        const int32_t aboveCount = endingCount[(row & 1) ^ 1];
        int32_t* here = ending[row & 1];
        int32_t& hereCount = endingCount[row & 1];
        hereCount = 0;
        int32_t next = 0;  // the first rectangle above not left of this run
        for (int32_t column = NextDamagedTile(marks, 0, columns); column < columns;
             column = NextDamagedTile(marks, column, columns)) {
            const int32_t first = column;
            ChangeBox run = tiles[column];
            for (int32_t look = NextDamagedTile(marks, column + 1, columns);
                 look < columns && look <= column + bridged + 1;
                 look = NextDamagedTile(marks, look + 1, columns)) {
                if (!CheaperTogether(run, tiles[look])) break;
                run = Around(run, tiles[look]);
                column = look;
            }
            ++column;
            while (next < aboveCount && spans[above[next]][0] < first) ++next;
            if (next < aboveCount && spans[above[next]][0] == first &&
                spans[above[next]][1] == column && CheaperTogether(boxes[above[next]], run)) {
                boxes[above[next]] = Around(boxes[above[next]], run);
                here[hereCount++] = above[next++];
                continue;
            }
            if (count == MostDamageRects) return -1;
            spans[count][0] = first;
            spans[count][1] = column;
            boxes[count] = run;
            here[hereCount++] = count++;
        }
    }
    int64_t cost = count * Composer.rectCost;
    damage.count = count;
    for (int32_t i = 0; i < count; ++i) {
        const ChangeBox& box = boxes[i];
        damage.rects[i] = PixelRect{box.left, box.top, box.right, box.bottom};
        cost += Area(box);
    }
    return cost;
}

// Finds where this frame differs from the last, as few rectangles as the
// platform can take; false when that is the whole frame.
bool FindDamage(int64_t damagedTiles, FrameDamage& damage) {
    const int64_t cost = CutIntoRects(damagedTiles, damage);
    return cost >= 0 && cost < WholeFrameCost();
}

// `piece` of the frame composed on black in the piece's memory and handed to
// `shower`: every sprite of the cells it meets in drawing order, each cell's
// clipped to the cell, so that a sprite filed under several cells is drawn
// once, and the panel blended over them.
void ShowPiece(const PixelRect& piece, const PlacedPanel& panel, const PieceShower& shower) {
    const PixelGrid target{Composer.piece, piece.right - piece.left, piece.bottom - piece.top};
    ClearPixels(target, PixelRect{0, 0, target.width, target.height});
    const SpriteFiling& filing = Composer.filing;
    const int32_t shift = filing.blockShift;
    const FiledCells met = CellsMet(piece, shift);
    for (int32_t band = met.firstBand; band <= met.lastBand; ++band) {
        const int32_t top = Larger(piece.top, band << BandShift) - piece.top;
        const int32_t bottom = Smaller(piece.bottom, (band + 1) << BandShift) - piece.top;
        for (int32_t block = met.firstBlock; block <= met.lastBlock; ++block) {
            // A block ends past MostFrameSide, within 32 bits.
            const PixelRect clip{Larger(piece.left, block << shift) - piece.left, top,
                                 Smaller(piece.right, (block + 1) << shift) - piece.left, bottom};
            const int32_t cell = band * filing.blocks + block;
            const uint32_t end = filing.cellEnds[cell];
            for (uint32_t i = cell ? filing.cellEnds[cell - 1] : 0; i < end; ++i) {
                const SpriteCopy& sprite = filing.sprites[i];
                if (sprite.left >= piece.right || sprite.left + sprite.size <= piece.left) continue;
                SpriteCopy onPiece = sprite;
                onPiece.left -= piece.left;
                onPiece.top -= piece.top;
                CopyKeyedSprite(onPiece, clip, target);
            }
        }
    }
    if (!IsEmpty(Within(panel.onFrame, piece)))  // then the panel's place is near the piece's
        BlendConstantAlpha(target, panel.x - piece.left, panel.y - piece.top, panel.picture,
                           PanelAlpha);
    shower.show(shower.target, target, piece.left, piece.top);
}

// `rect` of the frame composed and shown in pieces of whole rows, top to
// bottom.
void ShowRect(const PixelRect& rect, const PlacedPanel& panel, const PieceShower& shower) {
    const int32_t width = rect.right - rect.left;
    const int32_t rows = Larger(1, Composer.piecePixels / width);
    for (int32_t top = rect.top; top < rect.bottom; top += rows)
        ShowPiece(PixelRect{rect.left, top, rect.right, Smaller(top + rows, rect.bottom)}, panel,
                  shower);
}

void ReleaseTables() {
    delete[] Composer.filing.cellEnds;
    Composer.filing.cellEnds = nullptr;
    delete[] Composer.filing.shown;
    Composer.filing.shown = nullptr;
    ::operator delete[](Composer.piece, PieceAlignment);
    Composer.piece = nullptr;
    delete[] Composer.tileDamage;
    Composer.tileDamage = nullptr;
    delete[] Composer.tileMarks;
    Composer.tileMarks = nullptr;
    Composer.bands = 0;
    Composer.tileColumns = Composer.tileRows = 0;
    Composer.composedBefore = false;
    Composer.width = Composer.height = 0;
}

}  // namespace

void StorePiece(void* target, const PixelGrid& piece, int32_t left, int32_t top) {
    const PixelGrid& frame = *static_cast<const PixelGrid*>(target);
    for (int32_t row = 0; row < piece.height; ++row)
        std::memcpy(frame.pixels + static_cast<size_t>(top + row) * frame.width + left,
                    piece.pixels + static_cast<size_t>(row) * piece.width,
                    static_cast<size_t>(piece.width) * sizeof *piece.pixels);
}

bool BeginComposing(int32_t width, int32_t height, int64_t rectCost) {
    ReleaseTables();
    Composer.rectCost = rectCost > 0 ? rectCost : 1;
    Composer.lastPanel = PlacedPanel{};
    for (FrameSprites& frame : Composer.sprites) ForgetSprites(frame);
    std::memset(Composer.opaqueBoxes, 0, sizeof Composer.opaqueBoxes);
    Composer.opaqueBoxCount = 0;
    if (width <= 0 || height <= 0 || width > MostFrameSide || height > MostFrameSide) return false;
    const int32_t bands = (height + BandHeight - 1) >> BandShift;
    const int32_t blocks = ((width - 1) >> PartBlockShift) + 1;  // the most a band has
    const int32_t columns = (width + TileSize - 1) >> TileShift;
    const int32_t rows = (height + TileSize - 1) >> TileShift;
    const size_t tiles = static_cast<size_t>(columns) * rows;
    const int32_t piecePixels = Larger(PiecePixels, width);
    bool allocated = (Composer.filing.cellEnds = new (std::nothrow)
                          uint32_t[static_cast<size_t>(bands) * blocks]()) != nullptr;
    allocated &= (Composer.filing.shown =
                      new (std::nothrow) uint8_t[static_cast<size_t>(bands) * blocks]) != nullptr;
    Composer.piece = static_cast<uint32_t*>(::operator new[](
        static_cast<size_t>(piecePixels) * sizeof *Composer.piece, PieceAlignment, std::nothrow));
    allocated &= Composer.piece != nullptr;
    const int32_t markWords = (columns + 63) >> 6;
    allocated &= (Composer.tileDamage = new (std::nothrow) ChangeBox[tiles]()) != nullptr;
    allocated &= (Composer.tileMarks = new (std::nothrow)
                      uint64_t[static_cast<size_t>(markWords) * rows]()) != nullptr;
    if (!allocated) {
        ReleaseTables();
        return false;
    }
    Composer.width = width;
    Composer.height = height;
    Composer.bands = bands;
    Composer.piecePixels = piecePixels;
    Composer.tileColumns = columns;
    Composer.tileRows = rows;
    Composer.tileMarkWords = markWords;
    return true;
}

void ComposeFrame(const SpriteSheetPixels& sheets, const PixelGrid& panelPicture, int32_t panelX,
                  int32_t panelY, const PanelRedraw& panelRedrawn, const PieceShower& shower,
                  FrameDamage& damage) {
    damage.count = 0;
    if (!Composer.width) return;
    Composer.current ^= 1;
    QueueWorld(sheets);
    PlacedPanel panel{panelPicture.pixels ? panelPicture : PixelGrid{nullptr, 0, 0}, panelX, panelY,
                      PixelRect{0, 0, 0, 0}};
    panel.onFrame =
        ClipToGrid(FrameBounds(), panelX, panelY, panel.picture.width, panel.picture.height);
    const int64_t marked = Composer.composedBefore ? FindDamagedTiles(panel, panelRedrawn) : -1;
    Composer.composedBefore = true;
    Composer.lastPanel = panel;
    const bool wholeFrame = marked < 0 || (marked > 0 && !FindDamage(marked, damage));
    if (wholeFrame) {
        damage.count = 1;
        damage.rects[0] = PixelRect{0, 0, Composer.width, Composer.height};
    }
    if (marked == 0) return;
    FileSprites(damage.rects, damage.count, wholeFrame ? WholeBlockShift : PartBlockShift);
    for (int32_t i = 0; i < damage.count; ++i) ShowRect(damage.rects[i], panel, shower);
}

void ComposeFrameAgain(const PieceShower& shower) {
    if (!Composer.width || !Composer.composedBefore) return;
    const PixelRect whole{0, 0, Composer.width, Composer.height};
    FileSprites(&whole, 1, WholeBlockShift);
    ShowRect(whole, Composer.lastPanel, shower);
}

void EndComposing() {
    ReleaseTables();
    for (FrameSprites& frame : Composer.sprites) delete[] frame.sprites;
    delete[] Composer.filing.sprites;
    delete[] Composer.filing.meeting;
    Composer = FrameComposerState{};
}
