// A frame's sprites filed under the cells of the frame that they touch, so
// that a piece of the frame draws only the sprites near it, and the drawing
// of a piece's sprites from the filing.
#pragma once
#include <cstdint>
#include <memory>

#include "render/portable/frame_sprites.h"
#include "render/portable/keyed_sheet.h"
#include "render/portable/pixel_grid.h"

// Every sprite is filed under the cells that it touches where the frame is
// shown, so that sprites away from the damage cost no more than a look:
// cells of 32 rows by 128 columns when the frame is shown in part, as most
// pieces of its damage are a few dozen pixels wide (looking through all the
// sprites of their rows cost more than copying the few that meet them), and
// of 32 whole rows when it is shown whole, as a piece of whole rows would
// draw the sprites cut by the cells' sides in two.
constexpr int32_t BandShift = 5;
constexpr int32_t BandHeight = 1 << BandShift;
constexpr int32_t PartBlockShift = 7;
constexpr int32_t WholeBlockShift = 16;  // one block wider than any frame (MostFrameSide)

// The sprites of one frame of `frameWidth` x `frameHeight` filed cell after
// cell, a band's cells left to right and the bands top to bottom, each
// cell's sprites in drawing order.
struct SpriteFiling {
    int32_t frameWidth = 0, frameHeight = 0;
    int32_t bands = 0;
    // Per cell: the end of its sprites in `sprites`, where the next cell's
    // begin; and whether a rectangle shown meets it. Sized for the narrowest
    // cells.
    std::unique_ptr<uint32_t[]> cellEnds;
    std::unique_ptr<uint8_t[]> shown;
    std::unique_ptr<SpriteCopy[]> sprites;
    uint32_t capacity = 0;
    int32_t blockShift = 0, blocks = 0;  // of the cells' columns, and how many a band has
    // The frame's sprites that meet a cell shown, by their place in the
    // frame: most sprites of a frame shown in part meet none.
    std::unique_ptr<uint32_t[]> meeting;
    uint32_t meetingCapacity = 0;
};

// The cells of a filing for frames of width x height (of at most
// MostFrameSide a side), none filed; false when their memory cannot be had,
// and then there are none. The memory of the sprites filed is kept.
bool SizeSpriteFiling(SpriteFiling& filing, int32_t width, int32_t height);

// Files the sprites of `frame` under the cells they touch that `rects` of the
// frame meet (no rectangle is empty), in cells `blockShift` columns wide:
// PartBlockShift for a frame shown in part, WholeBlockShift for one shown
// whole. When the memory for them cannot be had, the frame is left without
// sprites.
void FileSprites(SpriteFiling& filing, FrameSprites& frame, const PixelRect* rects,
                 int32_t rectCount, int32_t blockShift);

// The sprites that meet `piece` of the frame, in drawing order, onto
// `target`, which holds the piece with its top-left at the piece's: those of
// each cell it meets, clipped to the cell, so that a sprite filed under
// several cells is drawn once. The piece lies within the rectangles filed.
void DrawFiledSprites(const SpriteFiling& filing, const PixelRect& piece, const PixelGrid& target);
