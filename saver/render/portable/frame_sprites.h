// A frame's sprites: the World's records queued in drawing order, each with
// its square of a keyed sheet, and the damage of those that came or went
// since the last frame, from the opaque boxes of their squares.
#pragma once
#include <cstdint>
#include <memory>

#include "render/portable/frame_damage.h"
#include "render/portable/keyed_sheet.h"
#include "render/portable/pixel_grid.h"

// The four keyed sheets of the World's records, run-marked (keyed_sheet.h).
struct SpriteSheetPixels {
    PixelGrid player;  // 9 skins x 20 columns of 24 x 24 cells
    PixelGrid bomb;    // 3 frames of 16 x 16
    PixelGrid wall;    // 9 frames of 16 x 16
    PixelGrid flame;   // 28 frames of 16 x 16
};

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
    std::unique_ptr<FrameSprite[]> sprites;
    uint32_t count = 0, capacity = 0;
    uint32_t listEnds[WorldLists] = {};
};

// Walls, bombs, flames, players, each list from its head (later drawing
// covers earlier, as the sprites overlap on screen), as the sprites of a
// frame of width x height: those that reach the frame and whose squares lie
// wholly on their sheets, so that their places fit 32 bits. A sprite that
// finds no memory is left out. At `scale` every arena pixel is a square of
// scale x scale frame pixels, and the sheets are scaled alike
// (ScaledKeyedSheet).
void QueueWorld(FrameSprites& frame, const SpriteSheetPixels& sheets, int32_t width, int32_t height,
                int32_t scale);

// A frame without sprites, as when none could be filed.
void ForgetSprites(FrameSprites& frame);

// The box of a sprite's opaque pixels from its top-left (OpaqueBoxOf), in
// bytes, which keep the table of them small; a square larger than a byte
// can tell counts as opaque throughout.
struct OpaqueBox {
    uint8_t left, top, right, bottom;
};
constexpr int32_t MostBoxedSize = 255;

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
struct OpaqueBoxTable {
    std::unique_ptr<OpaqueBoxSlot[]> slots;  // OpaqueBoxSlots of them
    uint32_t count = 0;
};

// An empty table, to be made anew when the sheets change; false when its
// memory cannot be had.
bool MakeOpaqueBoxTable(OpaqueBoxTable& table);

// Adds the sprites of this frame (`now`) and the last that came or went to
// the damage of `tiles`, each as its opaque box: all but those that stay,
// the same record's same picture, in the same order in both frames.
void AddDamageOfChangedSprites(const FrameSprites& now, const FrameSprites& last,
                               OpaqueBoxTable& opaqueBoxes, DamagedTiles& tiles);
