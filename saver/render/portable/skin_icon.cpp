/*
 * Paints a white square in the target's top-left corner, cut to the grid, then copies the first
 * cell of the skin's sheet row over it, so that white stays wherever the copy leaves pixels alone.
 */
#include "render/portable/skin_icon.h"

#include <cstddef>

#include "render/portable/keyed_sheet.h"

namespace {
constexpr uint32_t IconBackground = PixelColour(255, 255, 255);
}

void DrawSkinIcon(const PixelGrid& target, const PixelGrid& playerSheet, int32_t skin,
                  int32_t scale) {
    const int32_t size = SkinIconSize * scale;
    const PixelRect square = ClipToGrid(target, 0, 0, size, size);
    for (int32_t y = square.top; y < square.bottom; ++y)
        for (int32_t x = square.left; x < square.right; ++x)
            target.pixels[static_cast<size_t>(y) * target.width + x] = IconBackground;
    const int32_t sheetTop = skin * PlayerSheetRowHeight * scale;
    // A missing sheet, or one too small for the cell, leaves the plain white square. At scale 2,
    // skin 1 starts at row 48 and needs 94 rows.
    if (!playerSheet.pixels || sheetTop + size > playerSheet.height || size > playerSheet.width)
        return;
    const SpriteCopy sprite{playerSheet.pixels + static_cast<size_t>(sheetTop) * playerSheet.width,
                            playerSheet.width, 0, 0, size};
    CopyKeyedSprite(sprite, square, target);
}
