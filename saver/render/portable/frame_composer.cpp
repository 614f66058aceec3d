#include "render/portable/frame_composer.h"

#include <cstring>
#include <new>

#include "render/portable/keyed_sheet.h"
#include "render/portable/panel_layout.h"
#include "sim/world.h"

namespace {

// The frame is composed band by band: every sprite is filed under the bands
// of 32 whole rows that it touches, and each band is cleared and drawn while
// it sits in the cache, instead of the sprites landing all over a 33 MB
// buffer at 4K. Whole rows keep a band one run of memory, which the memory
// system streams far better than narrower tiles.
constexpr int32_t BandShift = 5;
constexpr int32_t BandHeight = 1 << BandShift;
constexpr uint32_t FirstCapacity = 4096;  // sprites, before the first growth

// The sprites of one frame filed band after band, each band's in drawing order.
struct SpriteFiling {
    // Per band: the end of its sprites in `sprites`, where the next band's begin.
    uint32_t* bandEnds;
    SpriteCopy* sprites;
    uint32_t capacity;
};

// What the composer keeps from frame to frame, sized by the screen and the
// population and grown only when they grow.
struct FrameComposerState {
    PixelGrid back;
    int32_t bands;
    SpriteCopy* queued;  // this frame's sprites, in drawing order
    uint32_t queuedCapacity;
    uint32_t queuedCount;
    // This frame's filing and the last one's: only what the last frame drew
    // is cleared, where the sprites were and where the panel was blended.
    SpriteFiling filings[2];
    int32_t current;
    PixelRect lastPanel;
};

FrameComposerState Composer;

// Keeps the size x size square at (sourceX, sourceY) of `sheet`, centred on
// (x, y), for this frame if it reaches the frame and lies wholly on the sheet.
// Only such sprites are kept, so their places fit 32 bits.
void QueueSprite(const PixelGrid& sheet, int32_t sourceX, int32_t sourceY, int32_t size, int32_t x,
                 int32_t y) {
    const PixelGrid& back = Composer.back;
    const int64_t left = static_cast<int64_t>(x) - size / 2;
    const int64_t top = static_cast<int64_t>(y) - size / 2;
    if (size <= 0 || left >= back.width || top >= back.height || left + size <= 0 ||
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

// Files the queued sprites under the bands they touch, into this frame's
// filing; the other one keeps the last frame's.
void FileSprites() {
    Composer.current ^= 1;
    SpriteFiling& filing = Composer.filings[Composer.current];
    const int32_t lastRow = Composer.back.height - 1;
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
        if (!grown) {  // no sprite is drawn, but the last frame's are still cleared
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

// One band: back to black where the last frame's panel and sprites lay, then
// this frame's sprites. A band that the last frame crowded is cleared whole,
// which costs less than square after square.
void DrawBand(int32_t band) {
    const PixelGrid& back = Composer.back;
    const SpriteFiling& now = Composer.filings[Composer.current];
    const SpriteFiling& before = Composer.filings[Composer.current ^ 1];
    const uint32_t end = now.bandEnds[band];
    const uint32_t beforeEnd = before.bandEnds[band];
    uint32_t begin = band ? now.bandEnds[band - 1] : 0;
    const uint32_t beforeBegin = band ? before.bandEnds[band - 1] : 0;
    const int32_t top = band << BandShift;
    const int32_t bottom = Smaller(top + BandHeight, back.height);
    const int32_t bandArea = (bottom - top) * back.width;
    int32_t area = 0;
    for (uint32_t i = beforeBegin; i < beforeEnd && area < bandArea; ++i)
        area += before.sprites[i].size * before.sprites[i].size;
    const PixelRect& panel = Composer.lastPanel;
    ClearPixels(back, PixelRect{panel.left, Larger(panel.top, top), panel.right,
                                Smaller(panel.bottom, bottom)});
    if (area >= bandArea) {
        ClearPixels(back, PixelRect{0, top, back.width, bottom});
    } else {
        for (uint32_t i = beforeBegin; i < beforeEnd; ++i) {
            const SpriteCopy& last = before.sprites[i];
            ClearPixels(back, PixelRect{Larger(last.left, 0), Larger(last.top, top),
                                        Smaller(last.left + last.size, back.width),
                                        Smaller(last.top + last.size, bottom)});
        }
    }
    const PixelRect clip{0, top, back.width, bottom};
    for (; begin < end; ++begin) CopyKeyedSprite(now.sprites[begin], clip, back);
}

void ReleaseBandTables() {
    for (SpriteFiling& filing : Composer.filings) {
        delete[] filing.bandEnds;
        filing.bandEnds = nullptr;
    }
    Composer.bands = 0;
    Composer.back = PixelGrid{nullptr, 0, 0};
}

}  // namespace

bool BeginComposing(const PixelGrid& back) {
    ReleaseBandTables();
    Composer.lastPanel = PixelRect{0, 0, 0, 0};
    if (!back.pixels || back.width <= 0 || back.height <= 0) return false;
    const int32_t bands = (back.height + BandHeight - 1) >> BandShift;
    // Both filings start empty: a black buffer has nothing of a last frame.
    for (SpriteFiling& filing : Composer.filings)
        filing.bandEnds = new (std::nothrow) uint32_t[bands]();
    if (!Composer.filings[0].bandEnds || !Composer.filings[1].bandEnds) {
        ReleaseBandTables();
        return false;
    }
    Composer.bands = bands;
    Composer.back = back;
    return true;
}

void ComposeFrame(const SpriteSheetPixels& sheets, const PixelGrid& panelPicture, int32_t panelX,
                  int32_t panelY) {
    if (!Composer.back.pixels) return;
    QueueWorld(sheets);
    FileSprites();
    for (int32_t band = 0; band < Composer.bands; ++band) DrawBand(band);
    BlendConstantAlpha(Composer.back, panelX, panelY, panelPicture, PanelAlpha);
    Composer.lastPanel = panelPicture.pixels ? ClipToGrid(Composer.back, panelX, panelY,
                                                          panelPicture.width, panelPicture.height)
                                             : PixelRect{0, 0, 0, 0};
}

void EndComposing() {
    ReleaseBandTables();
    delete[] Composer.queued;
    for (SpriteFiling& filing : Composer.filings) delete[] filing.sprites;
    Composer = FrameComposerState{};
}
