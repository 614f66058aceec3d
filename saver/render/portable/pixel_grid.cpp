#include "render/portable/pixel_grid.h"

#include <cstddef>
#include <cstring>

namespace {

// A row of a sprite or a damaged rectangle is cleared faster store by store
// than by a string store, which takes long to start.
constexpr size_t ShortRow = 64;

// Store by store, kept from becoming a call to memset: the Windows runtime's
// memset under Wine costs more than the stores.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-loop-distribute-patterns")))
#endif
void ZeroShortRow(uint32_t* first, size_t count) {
    for (size_t i = 0; i < count; ++i) first[i] = 0;
}

// Zeroes `count` pixels with one string store where the compiler speaks x86:
// as fast as memset there, and the Windows runtime's memset under Wine is
// several times slower (a 4K band: 90 against 19 microseconds).
void ZeroPixels(uint32_t* first, size_t count) {
    if (count < ShortRow) {
        ZeroShortRow(first, count);
        return;
    }
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
    __asm__ volatile("rep stosl" : "+D"(first), "+c"(count) : "a"(0u) : "memory");
#else
    std::memset(first, 0, count * sizeof *first);
#endif
}

constexpr uint32_t ChannelBits = 0xFF;
constexpr uint32_t RedBlueBits = 0xFF00FF;  // red and blue, a channel in each half
constexpr int GreenShift = 8;
constexpr int ChannelShift = 8;
constexpr uint32_t PairOfOnes = 0x10001;     // 1 in each half
constexpr uint32_t PairOfHalves = 0x7F007F;  // 127 in each half

// (alpha * s + keep * d + 127) / 255 for a channel in each half of `s` and
// `d`: no half passes 16 bits, and for t up to 255 * 255 + 127,
// t / 255 = (t + (t >> 8) + 1) >> 8, so both halves are divided at once.
uint32_t MixChannelPair(uint32_t s, uint32_t d, uint32_t alpha, uint32_t keep) {
    const uint32_t t = alpha * s + keep * d + PairOfHalves;
    return (t + (t >> ChannelShift & RedBlueBits) + PairOfOnes) >> ChannelShift & RedBlueBits;
}

void FillRow(uint32_t* row, int32_t count, uint32_t colour) {
    for (int32_t x = 0; x < count; ++x) row[x] = colour;
}

}  // namespace

PixelRect ClipToGrid(const PixelGrid& grid, int32_t left, int32_t top, int32_t width,
                     int32_t height) {
    const int64_t right = static_cast<int64_t>(left) + width;
    const int64_t bottom = static_cast<int64_t>(top) + height;
    if (width <= 0 || height <= 0 || left >= grid.width || top >= grid.height || right <= 0 ||
        bottom <= 0)
        return PixelRect{0, 0, 0, 0};
    return PixelRect{left > 0 ? left : 0, top > 0 ? top : 0,
                     static_cast<int32_t>(right < grid.width ? right : grid.width),
                     static_cast<int32_t>(bottom < grid.height ? bottom : grid.height)};
}

void ClearPixels(const PixelGrid& target, const PixelRect& area) {
    if (IsEmpty(area)) return;
    const size_t columns = static_cast<size_t>(area.right - area.left);
    uint32_t* row = target.pixels + static_cast<size_t>(area.top) * target.width + area.left;
    if (area.left == 0 && area.right == target.width) {  // whole rows are one run of memory
        ZeroPixels(row, columns * static_cast<size_t>(area.bottom - area.top));
        return;
    }
    for (int32_t y = area.top; y < area.bottom; ++y, row += target.width) ZeroPixels(row, columns);
}

void DrawOutlinedRectWithin(const PixelGrid& target, const PixelRect& area, const PixelRect& clip,
                            uint32_t outline, uint32_t fill) {
    const PixelRect drawn = Within(area, clip);
    if (IsEmpty(drawn)) return;
    const int32_t left = drawn.left, right = drawn.right;
    uint32_t* row = target.pixels + static_cast<size_t>(drawn.top) * target.width;
    for (int32_t y = drawn.top; y < drawn.bottom; ++y, row += target.width) {
        if (y == area.top || y == area.bottom - 1) {
            FillRow(row + left, right - left, outline);
            continue;
        }
        // The inside, then the two edges where the columns take them in.
        const int32_t insideLeft = left > area.left ? left : area.left + 1;
        const int32_t insideRight = right < area.right ? right : area.right - 1;
        if (insideLeft < insideRight) FillRow(row + insideLeft, insideRight - insideLeft, fill);
        if (left == area.left) row[left] = outline;
        if (right == area.right) row[right - 1] = outline;
    }
}

void BlendConstantAlpha(const PixelGrid& target, int32_t left, int32_t top, const PixelGrid& source,
                        uint32_t alpha) {
    BlendConstantAlphaWithin(target, PixelRect{0, 0, target.width, target.height}, left, top,
                             source, alpha);
}

void BlendConstantAlphaWithin(const PixelGrid& target, const PixelRect& clip, int32_t left,
                              int32_t top, const PixelGrid& source, uint32_t alpha) {
    if (!target.pixels || !source.pixels) return;
    const PixelRect onTarget =
        Within(ClipToGrid(target, left, top, source.width, source.height), clip);
    if (IsEmpty(onTarget)) return;
    const uint32_t keep = 255 - alpha;
    const int32_t columns = onTarget.right - onTarget.left;
    for (int32_t y = onTarget.top; y < onTarget.bottom; ++y) {
        const uint32_t* from =
            source.pixels + static_cast<size_t>(y - top) * source.width + (onTarget.left - left);
        uint32_t* to = target.pixels + static_cast<size_t>(y) * target.width + onTarget.left;
        for (int32_t x = 0; x < columns; ++x) {
            const uint32_t s = from[x];
            const uint32_t d = to[x];
            const uint32_t redBlue = MixChannelPair(s & RedBlueBits, d & RedBlueBits, alpha, keep);
            const uint32_t green = MixChannelPair(s >> GreenShift & ChannelBits,
                                                  d >> GreenShift & ChannelBits, alpha, keep);
            to[x] = redBlue | green << GreenShift;
        }
    }
}
