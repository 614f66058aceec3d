// Sprite sheets whose pixels of the key colour are transparent, and the
// copy of one square of such a sheet. A colour-keyed blit per record is far
// too slow for thousands of records (under Wine about 0.2 ms each), so a
// sheet is read once and its key marked in the pixels: the top byte of each
// pixel, as a signed byte, is the run that starts there and goes on to the
// right within its row, n > 0 opaque pixels or -n key pixels, at most
// LongestRun of either. A copy reads the run at each row's start to move a
// wholly opaque row or pass a wholly key one, and mixes the other rows without
// a branch per pixel, a key pixel being one whose top bit is set.
#pragma once
#include <cstdint>

#include "render/portable/pixel_grid.h"

constexpr uint32_t KeyColourPixel = PixelColour(255, 0, 255);  // magenta
constexpr int32_t LongestRun = 127;                            // fits a signed byte

// Marks the runs of a sheet in place. The key test ignores the top byte that
// the pixels come with, as a colour-keyed blit's does.
void EncodeKeyRuns(const PixelGrid& sheet);

// `sheet` with each pixel made a square of scale x scale, run-marked, in
// memory of new[] that the caller frees: drawn at a display scale, a sprite's
// copy stays a copy of keyed rows. None when the memory cannot be had.
PixelGrid ScaledKeyedSheet(const PixelGrid& sheet, int32_t scale);

// One square of a run-marked sheet, `size` x `size` from `source` on, to be put
// with that pixel at (left, top) of a target.
struct SpriteCopy {
    const uint32_t* source;
    int32_t sheetWidth;
    int32_t left, top;
    int32_t size;
};

// The smallest rectangle around the opaque pixels of `sprite`'s square, from
// the square's top-left; empty when it has none. Outside it the sprite leaves
// every pixel as it was.
PixelRect OpaqueBoxOf(const SpriteCopy& sprite);

// Copies the part of `sprite` within `clip` onto `target` exactly as a blit
// with the key colour would: key pixels leave the target as it is. `clip` lies
// within the target.
void CopyKeyedSprite(const SpriteCopy& sprite, const PixelRect& clip, const PixelGrid& target);
