// The World's records queued as a frame's sprites, the opaque boxes of their
// squares, and the walk of two frames' sprites that finds those that came or
// went.
#include "render/portable/frame_sprites.h"

#include <cstring>
#include <new>

#include "sim/world.h"

namespace {

constexpr uint32_t FirstCapacity = 4096;  // sprites, before the first growth

bool SameSprite(const SpriteCopy& a, const SpriteCopy& b) {
    return a.source == b.source && a.left == b.left && a.top == b.top && a.size == b.size;
}

// Keeps the size x size square at (sourceX, sourceY) of `sheet`, centred on
// (x, y), as `record`'s in `frame`, of width x height, if it reaches the
// frame and lies wholly on the sheet; all in arena pixels, each `scale` frame
// and sheet pixels a side.
void QueueSprite(FrameSprites& frame, int32_t width, int32_t height, int32_t scale,
                 const void* record, const PixelGrid& sheet, int32_t sourceX, int32_t sourceY,
                 int32_t size, int32_t x, int32_t y) {
    const int64_t left = (static_cast<int64_t>(x) - size / 2) * scale;
    const int64_t top = (static_cast<int64_t>(y) - size / 2) * scale;
    sourceX *= scale;
    sourceY *= scale;
    size *= scale;
    if (size <= 0 || left >= width || top >= height || left + size <= 0 || top + size <= 0 ||
        !sheet.pixels || sourceX < 0 || sourceY < 0 || sourceX > sheet.width - size ||
        sourceY > sheet.height - size)
        return;
    if (frame.count == frame.capacity) {
        const uint32_t capacity = frame.capacity ? 2 * frame.capacity : FirstCapacity;
        FrameSprite* grown = new (std::nothrow) FrameSprite[capacity];
        if (!grown) return;
        if (frame.count) std::memcpy(grown, frame.sprites.get(), frame.count * sizeof *grown);
        frame.sprites.reset(grown);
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

// The opaque box of `sprite`'s square, of at most MostBoxedSize a side,
// scanned once while the table has room.
OpaqueBox OpaqueBoxOfSquare(OpaqueBoxTable& table, const SpriteCopy& sprite) {
    const uint32_t mask = OpaqueBoxSlots - 1;
    // Fibonacci hashing spreads the sheets' evenly spaced squares.
    uint32_t slot =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sprite.source)) * 2654435761u >>
        (32 - OpaqueBoxSlotShift);
    OpaqueBoxSlot* const slots = table.slots.get();
    while (slots[slot].source) {
        const OpaqueBoxSlot& known = slots[slot];
        if (known.source == sprite.source && known.size == sprite.size) return known.box;
        slot = (slot + 1) & mask;
    }
    const PixelRect opaque = OpaqueBoxOf(sprite);
    const OpaqueBox box{static_cast<uint8_t>(opaque.left), static_cast<uint8_t>(opaque.top),
                        static_cast<uint8_t>(opaque.right), static_cast<uint8_t>(opaque.bottom)};
    if (table.count < OpaqueBoxSlots / 2) {  // short probes, and a free slot always
        slots[slot] = OpaqueBoxSlot{sprite.source, sprite.size, box};
        ++table.count;
    }
    return box;
}

// Adds the opaque box of `sprite`, as queued, to the damage.
void AddSpriteDamage(OpaqueBoxTable& opaqueBoxes, DamagedTiles& tiles, const SpriteCopy& sprite) {
    const PixelGrid bounds{nullptr, tiles.frameWidth, tiles.frameHeight};
    if (sprite.size > MostBoxedSize) {
        AddDamage(tiles, ClipToGrid(bounds, sprite.left, sprite.top, sprite.size, sprite.size));
        return;
    }
    const OpaqueBox opaque = OpaqueBoxOfSquare(opaqueBoxes, sprite);
    AddDamage(tiles, ClipToGrid(bounds, sprite.left + opaque.left, sprite.top + opaque.top,
                                opaque.right - opaque.left, opaque.bottom - opaque.top));
}

}  // namespace

void QueueWorld(FrameSprites& frame, const SpriteSheetPixels& sheets, int32_t width, int32_t height,
                int32_t scale) {
    ForgetSprites(frame);
    for (const Wall* wall = World.walls; wall; wall = wall->next)
        QueueSprite(frame, width, height, scale, wall, sheets.wall, wall->frame * wall->size, 0,
                    wall->size, wall->x, wall->y);
    frame.listEnds[WallList] = frame.count;
    for (const Bomb* bomb = World.bombs; bomb; bomb = bomb->next)
        QueueSprite(frame, width, height, scale, bomb, sheets.bomb, bomb->frame * bomb->size, 0,
                    bomb->size, bomb->x, bomb->y);
    frame.listEnds[BombList] = frame.count;
    for (const Flame* flame = World.flames; flame; flame = flame->next)
        QueueSprite(frame, width, height, scale, flame, sheets.flame,
                    (flame->shapeBase + flame->step) * flame->size, 0, flame->size, flame->x,
                    flame->y);
    frame.listEnds[FlameList] = frame.count;
    for (const Player* player = World.players; player; player = player->next) {
        const int32_t pitch = player->size + 1;  // a cell's 24th row and column separate
        QueueSprite(frame, width, height, scale, player, sheets.player,
                    (player->frameBase + player->walkPhase) * pitch, player->skin * pitch,
                    player->size, player->x, player->y);
    }
    frame.listEnds[PlayerList] = frame.count;
}

void ForgetSprites(FrameSprites& frame) {
    frame.count = 0;
    for (uint32_t& end : frame.listEnds) end = 0;
}

bool MakeOpaqueBoxTable(OpaqueBoxTable& table) {
    table.slots.reset(new (std::nothrow) OpaqueBoxSlot[OpaqueBoxSlots]());
    table.count = 0;
    return table.slots != nullptr;
}

// Each of the World's lists gains records at its head and loses them
// anywhere, keeping the order of the rest, so walking both frames' sprites
// of a list from its tail meets each record of the last frame that is still
// there as it meets this frame's: a record of the last frame that is not
// this frame's under the walk went (or left the frame), unless it is this
// frame's next one, and this one came in between (or reached the frame). A
// record's memory may serve a record of the same list that came after
// another went, so a pair stays only with the same picture; and any pairing
// in order of the same pictures is right, so lists out of this order would
// find more damage but as right.
void AddDamageOfChangedSprites(const FrameSprites& now, const FrameSprites& last,
                               OpaqueBoxTable& opaqueBoxes, DamagedTiles& tiles) {
    uint32_t nowBegin = 0, lastBegin = 0;
    for (int32_t list = 0; list < WorldLists; ++list) {
        uint32_t i = now.listEnds[list], j = last.listEnds[list];
        while (i > nowBegin && j > lastBegin) {
            const FrameSprite& shown = now.sprites[i - 1];
            const FrameSprite& before = last.sprites[j - 1];
            if (shown.record == before.record) {
                if (!SameSprite(shown.copy, before.copy)) {
                    AddSpriteDamage(opaqueBoxes, tiles, shown.copy);
                    AddSpriteDamage(opaqueBoxes, tiles, before.copy);
                }
                --i;
                --j;
            } else if (i - 1 > nowBegin && now.sprites[i - 2].record == before.record) {
                AddSpriteDamage(opaqueBoxes, tiles, shown.copy);
                --i;
            } else {
                AddSpriteDamage(opaqueBoxes, tiles, before.copy);
                --j;
            }
        }
        for (; i > nowBegin; --i) AddSpriteDamage(opaqueBoxes, tiles, now.sprites[i - 1].copy);
        for (; j > lastBegin; --j) AddSpriteDamage(opaqueBoxes, tiles, last.sprites[j - 1].copy);
        nowBegin = now.listEnds[list];
        lastBegin = last.listEnds[list];
    }
}
