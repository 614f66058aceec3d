#include "render/portable/keyed_sheet.h"

#include <cstddef>

namespace {

constexpr int RunShift = 24;  // the run sits above the colour

}  // namespace

void EncodeKeyRuns(const PixelGrid& sheet) {
    if (!sheet.pixels) return;
    // Right to left, so that each pixel's run is the one after it plus itself.
    for (int32_t y = 0; y < sheet.height; ++y) {
        uint32_t* row = sheet.pixels + static_cast<size_t>(y) * sheet.width;
        int32_t after = 0;
        for (int32_t x = sheet.width - 1; x >= 0; --x) {
            const uint32_t colour = row[x] & ColourBits;
            int32_t run = colour != KeyColourPixel ? (after > 0 ? after + 1 : 1)
                                                   : (after < 0 ? after - 1 : -1);
            // A copy cut short by the cap reads on at the pixel where it
            // stops, whose own run is exact.
            if (run > LongestRun) run = LongestRun;
            if (run < -LongestRun) run = -LongestRun;
            row[x] = colour | static_cast<uint32_t>(static_cast<uint8_t>(run)) << RunShift;
            after = run;
        }
    }
}

void CopyKeyedSprite(const SpriteCopy& sprite, const PixelRect& clip, const PixelGrid& target) {
    const int32_t firstColumn = clip.left > sprite.left ? clip.left - sprite.left : 0;
    const int32_t endColumn =
        clip.right < sprite.left + sprite.size ? clip.right - sprite.left : sprite.size;
    const int32_t firstRow = clip.top > sprite.top ? clip.top - sprite.top : 0;
    const int32_t endRow =
        clip.bottom < sprite.top + sprite.size ? clip.bottom - sprite.top : sprite.size;
    if (firstColumn >= endColumn || firstRow >= endRow) return;
    const uint32_t* from = sprite.source + firstRow * sprite.sheetWidth + firstColumn;
    uint32_t* to =
        target.pixels + (sprite.top + firstRow) * target.width + sprite.left + firstColumn;
    const int32_t columns = endColumn - firstColumn;
    for (int32_t rows = endRow - firstRow; rows > 0; --rows) {
        for (int32_t column = 0; column < columns;) {
            const int32_t run = static_cast<int8_t>(from[column] >> RunShift);  // never 0
            if (run < 0) {
                column -= run;
                continue;
            }
            const int32_t end = column + run < columns ? column + run : columns;
            for (; column < end; ++column) to[column] = from[column] & ColourBits;
        }
        from += sprite.sheetWidth;
        to += target.width;
    }
}
