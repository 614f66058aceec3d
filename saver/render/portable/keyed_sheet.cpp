#include "render/portable/keyed_sheet.h"

#include <cstddef>
#include <new>

#include "sim/rules.h"

namespace {

constexpr int RunShift = 24;      // the run sits above the colour
constexpr int KeySignShift = 31;  // a key run's byte is negative: the pixel's top bit

#if defined(__GNUC__)
#define ZORBEK_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define ZORBEK_ALWAYS_INLINE inline
#endif

// `rows` rows of `columns` pixels. A row that its first runs show wholly
// opaque is moved and a wholly key one passed; the others are mixed without a
// branch on the pixels, each target pixel written, a key pixel with what it
// held, so that the compiler moves several pixels a step. Fixed widths
// unroll whole.
template <int32_t FixedColumns>
ZORBEK_ALWAYS_INLINE void CopyKeyedRows(const uint32_t* __restrict from, int32_t sheetWidth,
                                        uint32_t* __restrict to, int32_t targetWidth, int32_t rows,
                                        int32_t columns) {
    if (FixedColumns) columns = FixedColumns;
    for (; rows > 0; --rows, from += sheetWidth, to += targetWidth) {
        const int32_t run = static_cast<int8_t>(from[0] >> RunShift);
        if (run >= columns) {
            for (int32_t x = 0; x < columns; ++x) to[x] = from[x] & ColourBits;
            continue;
        }
        if (run <= -columns) continue;
        for (int32_t x = 0; x < columns; ++x) {
            const uint32_t pixel = from[x];
            const uint32_t key = 0u - (pixel >> KeySignShift);  // all ones on a key pixel
            const uint32_t colour = pixel & ColourBits;
            to[x] = colour ^ ((colour ^ to[x]) & key);
        }
    }
}

// The whole sizes of the World's squares take their own unrolled copies.
ZORBEK_ALWAYS_INLINE void CopyKeyedBlock(const uint32_t* from, int32_t sheetWidth, uint32_t* to,
                                         int32_t targetWidth, int32_t rows, int32_t columns) {
    if (columns == CellSize)
        CopyKeyedRows<CellSize>(from, sheetWidth, to, targetWidth, rows, columns);
    else if (columns == PlayerSize)
        CopyKeyedRows<PlayerSize>(from, sheetWidth, to, targetWidth, rows, columns);
    else
        CopyKeyedRows<0>(from, sheetWidth, to, targetWidth, rows, columns);
}

#if defined(__GNUC__) && defined(__i386__) && !defined(__SSE2__)
// The 32-bit Windows build runs on any i686, so SSE2 is only used where the
// processor has it; the same copy, compiled for it.
__attribute__((target("sse2"))) void CopyKeyedBlockWide(const uint32_t* from, int32_t sheetWidth,
                                                        uint32_t* to, int32_t targetWidth,
                                                        int32_t rows, int32_t columns) {
    CopyKeyedBlock(from, sheetWidth, to, targetWidth, rows, columns);
}
#endif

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
            // Capped, a run still holds for as many pixels as it gives: a
            // row wider than it is mixed pixel by pixel.
            if (run > LongestRun) run = LongestRun;
            if (run < -LongestRun) run = -LongestRun;
            row[x] = colour | static_cast<uint32_t>(static_cast<uint8_t>(run)) << RunShift;
            after = run;
        }
    }
}

PixelGrid ScaledKeyedSheet(const PixelGrid& sheet, int32_t scale) {
    if (!sheet.pixels || scale < 1) return PixelGrid{nullptr, 0, 0};
    const int32_t width = sheet.width * scale, height = sheet.height * scale;
    uint32_t* pixels = new (std::nothrow) uint32_t[static_cast<size_t>(width) * height];
    if (!pixels) return PixelGrid{nullptr, 0, 0};
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* from = sheet.pixels + static_cast<size_t>(y / scale) * sheet.width;
        uint32_t* to = pixels + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) to[x] = from[x / scale] & ColourBits;
    }
    const PixelGrid scaled{pixels, width, height};
    EncodeKeyRuns(scaled);
    return scaled;
}

PixelRect OpaqueBoxOf(const SpriteCopy& sprite) {
    PixelRect box{sprite.size, sprite.size, 0, 0};
    for (int32_t y = 0; y < sprite.size; ++y) {
        const uint32_t* row = sprite.source + static_cast<size_t>(y) * sprite.sheetWidth;
        // Runs go on to the right within the sheet's row, past the square.
        for (int32_t x = 0; x < sprite.size;) {
            const int32_t run = static_cast<int8_t>(row[x] >> RunShift);
            if (run < 0) {
                x -= run;
                continue;
            }
            const int32_t end = x + run < sprite.size ? x + run : sprite.size;
            if (x < box.left) box.left = x;
            if (end > box.right) box.right = end;
            if (y < box.top) box.top = y;
            box.bottom = y + 1;
            x = end;
        }
    }
    return IsEmpty(box) ? PixelRect{0, 0, 0, 0} : box;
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
    const int32_t rows = endRow - firstRow;
#if defined(__GNUC__) && defined(__i386__) && !defined(__SSE2__)
    if (__builtin_cpu_supports("sse2")) {
        CopyKeyedBlockWide(from, sprite.sheetWidth, to, target.width, rows, columns);
        return;
    }
#endif
    CopyKeyedBlock(from, sprite.sheetWidth, to, target.width, rows, columns);
}
