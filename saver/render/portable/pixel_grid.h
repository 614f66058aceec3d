// The pixels every picture of the saver is composed in: 32 bits per pixel as
// 0x00RRGGBB, rows from the top, `width` pixels to a row with no padding. A
// 32-bit top-down device-independent bitmap holds exactly this, so the
// platform can draw its text into the same memory and show it as it stands.
#pragma once
#include <cstdint>

struct PixelGrid {
    uint32_t* pixels;  // null when missing
    int32_t width, height;
};

// A rectangle of a grid, right and bottom excluded.
struct PixelRect {
    int32_t left, top, right, bottom;
};

constexpr uint32_t ColourBits = 0xFFFFFF;  // a pixel's top byte is not shown

constexpr uint32_t PixelColour(uint32_t red, uint32_t green, uint32_t blue) {
    return red << 16 | green << 8 | blue;
}

inline bool IsEmpty(const PixelRect& rect) {
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

// The smallest rectangle holding both, either of which may be empty: of
// PixelRect, or of another rectangle with the same four fields and an
// IsEmpty of its own.
template <typename Rect>
Rect Around(const Rect& a, const Rect& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return Rect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// The part of `area` within `clip`, empty when none.
inline PixelRect Within(const PixelRect& area, const PixelRect& clip) {
    return PixelRect{area.left > clip.left ? area.left : clip.left,
                     area.top > clip.top ? area.top : clip.top,
                     area.right < clip.right ? area.right : clip.right,
                     area.bottom < clip.bottom ? area.bottom : clip.bottom};
}

// The part of the width x height rectangle at (left, top) that lies on
// `grid`; empty when none does. Computed wide, so any position is safe.
PixelRect ClipToGrid(const PixelGrid& grid, int32_t left, int32_t top, int32_t width,
                     int32_t height);

// Back to black. `area` lies within the grid.
void ClearPixels(const PixelGrid& target, const PixelRect& area);

// A one-pixel `outline` along the four edges of `area`, filled with `fill`
// inside, as a rectangle drawn with a one-pixel pen and a solid brush, within
// `clip` alone. `area` lies within the grid.
void DrawOutlinedRectWithin(const PixelGrid& target, const PixelRect& area, const PixelRect& clip,
                            uint32_t outline, uint32_t fill);

// Mixes the whole of `source`, placed with its top-left at (left, top), into
// `target` with the constant `alpha` (0 to 255) and no per-pixel alpha, each
// channel as (alpha * source + (255 - alpha) * target + 127) / 255: the
// platform's constant-alpha blend rounds to the nearest value. What lies off
// the target is left out.
void BlendConstantAlpha(const PixelGrid& target, int32_t left, int32_t top, const PixelGrid& source,
                        uint32_t alpha);
// The same blend over the part of the target within `clip` alone.
void BlendConstantAlphaWithin(const PixelGrid& target, const PixelRect& clip, int32_t left,
                              int32_t top, const PixelGrid& source, uint32_t alpha);
