#include "render/portable/frame_composer.h"

#include <cstring>
#include <new>

#include "render/portable/keyed_sheet.h"
#include "render/portable/panel_layout.h"
#include "sim/world.h"

namespace {

// Every sprite is filed under the bands of 32 whole rows that it touches, so
// that a piece of the frame looks only at the sprites of its own rows.
constexpr int32_t BandShift = 5;
constexpr int32_t BandHeight = 1 << BandShift;
constexpr uint32_t FirstCapacity = 4096;  // sprites, before the first growth

// A piece is composed in memory of this many pixels (256 KB, or one row of a
// wider frame), which stays in the processor's nearest caches while it is
// composed and copied out.
constexpr int32_t PiecePixels = 1 << 16;

// Damage is found on tiles of 16 x 16 pixels: a tile differs from the last
// frame's when the sprites touching it, in drawing order, differ. Each tile
// keeps a key of that sequence, so the comparison costs a few operations per
// sprite and tile instead of a look at every pixel.
constexpr int32_t TileShift = 4;
constexpr int32_t TileSize = 1 << TileShift;
// Damage is cut on tiles, and on cells of 2, 4, 8 and 16 tiles a side, and
// the cut that costs the platform least is taken.
constexpr int32_t CoarsestCellShift = 4;

// The sprites of one frame filed band after band, each band's in drawing order.
struct SpriteFiling {
    // Per band: the end of its sprites in `sprites`, where the next band's begin.
    uint32_t* bandEnds;
    SpriteCopy* sprites;
    uint32_t capacity;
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
    int32_t width, height;  // of the frame, 0 when not composing
    int32_t bands;
    SpriteCopy* queued;  // this frame's sprites, in drawing order
    uint32_t queuedCapacity;
    uint32_t queuedCount;
    SpriteFiling filing;  // the last frame's sprites, by bands
    uint32_t* piece;      // the pixels a piece is composed in
    int32_t piecePixels;
    PlacedPanel lastPanel;
    // This frame's tile keys and the last one's.
    uint64_t* tileKeys[2];
    int32_t current;  // which of them is this frame's
    int32_t tileColumns, tileRows;
    uint8_t* damagedTiles;   // this frame's, 1 where a tile differs from the last
    uint8_t* gatheredCells;  // the damaged tiles, gathered into cells to be cut
    // False until the first frame: then there is no last frame to differ from.
    bool composedBefore;
    int64_t rectCost;  // in pixels, see BeginComposing
};

FrameComposerState Composer;

// The frame's size as a grid to clip to; it has no pixels.
PixelGrid FrameBounds() { return PixelGrid{nullptr, Composer.width, Composer.height}; }

// Keeps the size x size square at (sourceX, sourceY) of `sheet`, centred on
// (x, y), for this frame if it reaches the frame and lies wholly on the sheet.
// Only such sprites are kept, so their places fit 32 bits.
void QueueSprite(const PixelGrid& sheet, int32_t sourceX, int32_t sourceY, int32_t size, int32_t x,
                 int32_t y) {
    const int64_t left = static_cast<int64_t>(x) - size / 2;
    const int64_t top = static_cast<int64_t>(y) - size / 2;
    if (size <= 0 || left >= Composer.width || top >= Composer.height || left + size <= 0 ||
        top + size <= 0 || !sheet.pixels || sourceX < 0 || sourceY < 0 ||
        sourceX > sheet.width - size || sourceY > sheet.height - size)
        return;
    if (Composer.queuedCount == Composer.queuedCapacity) {
        const uint32_t capacity =
            Composer.queuedCapacity ? 2 * Composer.queuedCapacity : FirstCapacity;
        SpriteCopy* grown = new (std::nothrow) SpriteCopy[capacity];
        if (!grown) return;
        if (Composer.queuedCount)
            std::memcpy(grown, Composer.queued, Composer.queuedCount * sizeof *grown);
        delete[] Composer.queued;
        Composer.queued = grown;
        Composer.queuedCapacity = capacity;
    }
    SpriteCopy& sprite = Composer.queued[Composer.queuedCount++];
    sprite.source = sheet.pixels + sourceY * sheet.width + sourceX;
    sprite.sheetWidth = sheet.width;
    sprite.left = static_cast<int32_t>(left);
    sprite.top = static_cast<int32_t>(top);
    sprite.size = size;
}

// Walls, bombs, flames, players, each list from its head: later drawing
// covers earlier, as the sprites overlap on screen.
void QueueWorld(const SpriteSheetPixels& sheets) {
    Composer.queuedCount = 0;
    for (const Wall* wall = World.walls; wall; wall = wall->next)
        QueueSprite(sheets.wall, wall->frame * wall->size, 0, wall->size, wall->x, wall->y);
    for (const Bomb* bomb = World.bombs; bomb; bomb = bomb->next)
        QueueSprite(sheets.bomb, bomb->frame * bomb->size, 0, bomb->size, bomb->x, bomb->y);
    for (const Flame* flame = World.flames; flame; flame = flame->next)
        QueueSprite(sheets.flame, (flame->shapeBase + flame->step) * flame->size, 0, flame->size,
                    flame->x, flame->y);
    for (const Player* player = World.players; player; player = player->next) {
        const int32_t pitch = player->size + 1;  // a cell's 24th row and column separate
        QueueSprite(sheets.player, (player->frameBase + player->walkPhase) * pitch,
                    player->skin * pitch, player->size, player->x, player->y);
    }
}

// Files the queued sprites under the bands they touch.
void FileSprites() {
    SpriteFiling& filing = Composer.filing;
    const int32_t lastRow = Composer.height - 1;
    const size_t bandBytes = static_cast<size_t>(Composer.bands) * sizeof *filing.bandEnds;
    std::memset(filing.bandEnds, 0, bandBytes);
    uint32_t filedCount = 0;
    for (uint32_t i = 0; i < Composer.queuedCount; ++i) {
        const SpriteCopy& sprite = Composer.queued[i];
        const int32_t first = (sprite.top > 0 ? sprite.top : 0) >> BandShift;
        const int32_t bottom = sprite.top + sprite.size - 1;
        const int32_t last = (bottom < lastRow ? bottom : lastRow) >> BandShift;
        for (int32_t band = first; band <= last; ++band) ++filing.bandEnds[band];
        filedCount += static_cast<uint32_t>(last - first + 1);
    }
    if (filedCount > filing.capacity) {
        uint32_t capacity = filing.capacity ? filing.capacity : FirstCapacity;
        while (capacity < filedCount) capacity *= 2;
        SpriteCopy* grown = new (std::nothrow) SpriteCopy[capacity];
        delete[] filing.sprites;
        filing.sprites = grown;
        filing.capacity = grown ? capacity : 0;
        if (!grown) {  // no sprite is drawn
            Composer.queuedCount = 0;
            std::memset(filing.bandEnds, 0, bandBytes);
            return;
        }
    }
    // Each band's count becomes its begin; filing moves it on to the band's end.
    uint32_t begin = 0;
    for (int32_t band = 0; band < Composer.bands; ++band) {
        const uint32_t count = filing.bandEnds[band];
        filing.bandEnds[band] = begin;
        begin += count;
    }
    for (uint32_t i = 0; i < Composer.queuedCount; ++i) {
        const SpriteCopy& sprite = Composer.queued[i];
        const int32_t first = (sprite.top > 0 ? sprite.top : 0) >> BandShift;
        const int32_t bottom = sprite.top + sprite.size - 1;
        const int32_t last = (bottom < lastRow ? bottom : lastRow) >> BandShift;
        for (int32_t band = first; band <= last; ++band)
            filing.sprites[filing.bandEnds[band]++] = sprite;
    }
}

int32_t Larger(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Smaller(int32_t a, int32_t b) { return a < b ? a : b; }

// The same picture at the same place gives the same key, and any change of
// sheet, frame, place or size another one, but for a chance of 2^-64.
uint64_t SpriteKey(const SpriteCopy& sprite) {
    uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sprite.source));
    key ^= (static_cast<uint64_t>(static_cast<uint32_t>(sprite.left)) << 32 |
            static_cast<uint32_t>(sprite.top)) *
           0x9E3779B97F4A7C15u;
    key ^= static_cast<uint64_t>(sprite.size) << 56;
    // The finaliser of splitmix64 spreads every input bit over the key.
    key = (key ^ key >> 30) * 0xBF58476D1CE4E5B9u;
    key = (key ^ key >> 27) * 0x94D049BB133111EBu;
    return key ^ key >> 31;
}

// Each tile's key of the sprites over it, this frame's, in drawing order:
// the mix is not commutative, so covering order counts.
void KeyTiles() {
    Composer.current ^= 1;
    uint64_t* keys = Composer.tileKeys[Composer.current];
    const int32_t columns = Composer.tileColumns;
    std::memset(keys, 0, static_cast<size_t>(columns) * Composer.tileRows * sizeof *keys);
    const PixelGrid back = FrameBounds();
    for (uint32_t i = 0; i < Composer.queuedCount; ++i) {
        const SpriteCopy& sprite = Composer.queued[i];
        const PixelRect on = ClipToGrid(back, sprite.left, sprite.top, sprite.size, sprite.size);
        const uint64_t key = SpriteKey(sprite);
        const int32_t lastColumn = (on.right - 1) >> TileShift;
        for (int32_t row = on.top >> TileShift; row <= (on.bottom - 1) >> TileShift; ++row) {
            uint64_t* tile = keys + static_cast<size_t>(row) * columns;
            for (int32_t column = on.left >> TileShift; column <= lastColumn; ++column)
                tile[column] = (tile[column] ^ key) * 0x100000001B3u;
        }
    }
}

void MarkTilesOf(const PixelRect& area) {
    if (IsEmpty(area)) return;
    for (int32_t row = area.top >> TileShift; row <= (area.bottom - 1) >> TileShift; ++row)
        std::memset(
            Composer.damagedTiles + static_cast<size_t>(row) * Composer.tileColumns +
                (area.left >> TileShift),
            1, static_cast<size_t>(((area.right - 1) >> TileShift) - (area.left >> TileShift) + 1));
}

// Marks the tiles whose keys differ from the last frame's, and both places of
// a panel that moved or changed. Gives how many are marked.
int64_t MarkDamagedTiles(const PixelRect& panel, bool panelChanged) {
    const uint64_t* now = Composer.tileKeys[Composer.current];
    const uint64_t* before = Composer.tileKeys[Composer.current ^ 1];
    const size_t tiles = static_cast<size_t>(Composer.tileColumns) * Composer.tileRows;
    uint8_t* marks = Composer.damagedTiles;
    for (size_t i = 0; i < tiles; ++i) marks[i] = now[i] != before[i];
    if (panelChanged) {
        MarkTilesOf(Composer.lastPanel.onFrame);
        MarkTilesOf(panel);
    }
    int64_t marked = 0;
    for (size_t i = 0; i < tiles; ++i) marked += marks[i];
    return marked;
}

// Gathers the marked cells of `columns` x `rows` in place into cells twice as
// large a side, half as many each way: marked when any of its four is.
void GatherCells(int32_t columns, int32_t rows) {
    const int32_t gatheredColumns = (columns + 1) >> 1;
    uint8_t* cells = Composer.gatheredCells;
    for (int32_t row = 0; row < rows; row += 2)
        for (int32_t column = 0; column < columns; column += 2) {
            uint8_t marked = cells[static_cast<size_t>(row) * columns + column];
            if (column + 1 < columns)
                marked |= cells[static_cast<size_t>(row) * columns + column + 1];
            if (row + 1 < rows) {
                marked |= cells[static_cast<size_t>(row + 1) * columns + column];
                if (column + 1 < columns)
                    marked |= cells[static_cast<size_t>(row + 1) * columns + column + 1];
            }
            // Row by row the gathered cells land before any cell still to be read.
            cells[static_cast<size_t>(row >> 1) * gatheredColumns + (column >> 1)] = marked;
        }
}

// What showing the whole frame costs, in the pixels of a cut's cost: its one
// copy streams through memory, where the rows of rectangles scattered over
// it cost about twice as much a pixel.
int64_t WholeFrameCost() { return static_cast<int64_t>(Composer.width) * Composer.height / 2; }

// The marked cells of `columns` x `rows`, each `cellSize` pixels a side, as
// disjoint rectangles within the frame, ordered by their tops and then their
// lefts: each row of cells gives its runs, gaps bridged where a rectangle
// costs more than the pixels between, and a run that spans the columns of a
// rectangle ending on the row above makes that one taller. Gives what
// showing them costs, in pixels, or -1 when they take more than
// MostDamageRects or their cells alone cost more than the whole frame.
int64_t CutIntoRects(int32_t columns, int32_t rows, int32_t cellSize, FrameDamage& damage) {
    const uint8_t* cells = Composer.gatheredCells;
    int64_t marked = 0;
    for (size_t i = 0; i < static_cast<size_t>(columns) * rows; ++i) marked += cells[i];
    if (marked * cellSize * cellSize >= WholeFrameCost()) return -1;
    const int64_t bridgedCells = Composer.rectCost / (static_cast<int64_t>(cellSize) * cellSize);
    const int32_t bridged = static_cast<int32_t>(bridgedCells < columns ? bridgedCells : columns);
    int64_t cost = 0;
    damage.count = 0;
    // The rectangles that end on the row above, left to right, and those that
    // end on this row: the ones a run of the next row may make taller.
    int32_t ending[2][MostDamageRects];
    int32_t endingCount[2] = {0, 0};
    for (int32_t row = 0; row < rows; ++row, cells += columns) {
        const int32_t* above = ending[(row & 1) ^ 1];
        const int32_t aboveCount = endingCount[(row & 1) ^ 1];
        int32_t* here = ending[row & 1];
        int32_t& hereCount = endingCount[row & 1];
        hereCount = 0;
        int32_t next = 0;  // the first rectangle above not left of this run
        const int32_t top = row * cellSize;
        const int32_t bottom = Smaller(top + cellSize, Composer.height);
        for (int32_t column = 0; column < columns;) {
            if (!cells[column]) {
                ++column;
                continue;
            }
            const int32_t left = column * cellSize;
            int32_t end = column;
            for (int32_t look = column; look < columns && look <= end + bridged; ++look)
                if (cells[look]) end = look;
            column = end + 1;
            const int32_t right = Smaller(column * cellSize, Composer.width);
            cost += static_cast<int64_t>(right - left) * (bottom - top);
            while (next < aboveCount && damage.rects[above[next]].left < left) ++next;
            if (next < aboveCount && damage.rects[above[next]].left == left &&
                damage.rects[above[next]].right == right) {
                damage.rects[above[next]].bottom = bottom;
                here[hereCount++] = above[next++];
                continue;
            }
            if (damage.count == MostDamageRects) return -1;
            cost += Composer.rectCost;
            here[hereCount++] = damage.count;
            damage.rects[damage.count++] = PixelRect{left, top, right, bottom};
        }
    }
    return cost;
}

// Finds where this frame differs from the last, as few rectangles as the
// platform can take; false when that is the whole frame.
bool FindDamage(FrameDamage& damage) {
    int32_t columns = Composer.tileColumns;
    int32_t rows = Composer.tileRows;
    std::memcpy(Composer.gatheredCells, Composer.damagedTiles, static_cast<size_t>(columns) * rows);
    int64_t bestCost = WholeFrameCost();
    bool found = false;
    FrameDamage cut;
    for (int32_t shift = 0;; ++shift) {
        const int64_t cost = CutIntoRects(columns, rows, TileSize << shift, cut);
        if (cost >= 0 && cost < bestCost) {
            bestCost = cost;
            damage.count = cut.count;
            std::memcpy(damage.rects, cut.rects, cut.count * sizeof *cut.rects);
            found = true;
        }
        if (shift == CoarsestCellShift) return found;
        GatherCells(columns, rows);
        columns = (columns + 1) >> 1;
        rows = (rows + 1) >> 1;
    }
}

// The part of `area` within `clip`, empty when none.
PixelRect Within(const PixelRect& area, const PixelRect& clip) {
    return PixelRect{Larger(area.left, clip.left), Larger(area.top, clip.top),
                     Smaller(area.right, clip.right), Smaller(area.bottom, clip.bottom)};
}

// `piece` of the frame composed on black in the piece's memory and handed to
// `shower`: every sprite of its rows in drawing order, each band's clipped to
// the band, so that a sprite filed under two bands is drawn once, and the
// panel blended over them.
void ShowPiece(const PixelRect& piece, const PlacedPanel& panel, const PieceShower& shower) {
    const PixelGrid target{Composer.piece, piece.right - piece.left, piece.bottom - piece.top};
    ClearPixels(target, PixelRect{0, 0, target.width, target.height});
    const SpriteFiling& filing = Composer.filing;
    for (int32_t band = piece.top >> BandShift; band <= (piece.bottom - 1) >> BandShift; ++band) {
        const PixelRect clip{0, Larger(piece.top, band << BandShift) - piece.top, target.width,
                             Smaller(piece.bottom, (band + 1) << BandShift) - piece.top};
        const uint32_t end = filing.bandEnds[band];
        for (uint32_t i = band ? filing.bandEnds[band - 1] : 0; i < end; ++i) {
            const SpriteCopy& sprite = filing.sprites[i];
            if (sprite.left >= piece.right || sprite.left + sprite.size <= piece.left) continue;
            SpriteCopy onPiece = sprite;
            onPiece.left -= piece.left;
            onPiece.top -= piece.top;
            CopyKeyedSprite(onPiece, clip, target);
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
    delete[] Composer.filing.bandEnds;
    Composer.filing.bandEnds = nullptr;
    delete[] Composer.piece;
    Composer.piece = nullptr;
    for (uint64_t*& keys : Composer.tileKeys) {
        delete[] keys;
        keys = nullptr;
    }
    delete[] Composer.damagedTiles;
    delete[] Composer.gatheredCells;
    Composer.damagedTiles = Composer.gatheredCells = nullptr;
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
    if (width <= 0 || height <= 0) return false;
    const int32_t bands = (height + BandHeight - 1) >> BandShift;
    const int32_t columns = (width + TileSize - 1) >> TileShift;
    const int32_t rows = (height + TileSize - 1) >> TileShift;
    const size_t tiles = static_cast<size_t>(columns) * rows;
    const int32_t piecePixels = Larger(PiecePixels, width);
    bool allocated = (Composer.filing.bandEnds = new (std::nothrow) uint32_t[bands]()) != nullptr;
    allocated &= (Composer.piece = new (std::nothrow) uint32_t[piecePixels]) != nullptr;
    for (uint64_t*& keys : Composer.tileKeys)
        allocated &= (keys = new (std::nothrow) uint64_t[tiles]()) != nullptr;
    allocated &= (Composer.damagedTiles = new (std::nothrow) uint8_t[tiles]) != nullptr;
    allocated &= (Composer.gatheredCells = new (std::nothrow) uint8_t[tiles]) != nullptr;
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
    return true;
}

void ComposeFrame(const SpriteSheetPixels& sheets, const PixelGrid& panelPicture, int32_t panelX,
                  int32_t panelY, bool panelRedrawn, const PieceShower& shower,
                  FrameDamage& damage) {
    damage.count = 0;
    if (!Composer.width) return;
    QueueWorld(sheets);
    FileSprites();
    KeyTiles();
    PlacedPanel panel{panelPicture.pixels ? panelPicture : PixelGrid{nullptr, 0, 0}, panelX, panelY,
                      PixelRect{0, 0, 0, 0}};
    panel.onFrame =
        ClipToGrid(FrameBounds(), panelX, panelY, panel.picture.width, panel.picture.height);
    const PlacedPanel& last = Composer.lastPanel;
    const bool panelChanged = panelRedrawn || panel.x != last.x || panel.y != last.y ||
                              panel.picture.pixels != last.picture.pixels ||
                              panel.picture.width != last.picture.width ||
                              panel.picture.height != last.picture.height;
    const int64_t marked =
        Composer.composedBefore ? MarkDamagedTiles(panel.onFrame, panelChanged) : -1;
    Composer.composedBefore = true;
    Composer.lastPanel = panel;
    if (marked == 0) return;
    if (marked < 0 || !FindDamage(damage)) {
        damage.count = 1;
        damage.rects[0] = PixelRect{0, 0, Composer.width, Composer.height};
    }
    for (int32_t i = 0; i < damage.count; ++i) ShowRect(damage.rects[i], panel, shower);
}

void ComposeFrameAgain(const PieceShower& shower) {
    if (!Composer.width || !Composer.composedBefore) return;
    ShowRect(PixelRect{0, 0, Composer.width, Composer.height}, Composer.lastPanel, shower);
}

void EndComposing() {
    ReleaseTables();
    delete[] Composer.queued;
    delete[] Composer.filing.sprites;
    Composer = FrameComposerState{};
}
