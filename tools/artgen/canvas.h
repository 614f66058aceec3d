// Drawing surface and the pixel-art primitives every picture is painted with:
// masks of simple shapes, shaded with a light from the upper left and edged
// with a dark outline in the part's own hue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};
inline bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(Rgb a, Rgb b) { return !(a == b); }

constexpr Rgb KeyMagenta{255, 0, 255};
constexpr Rgb Black{0, 0, 0};

// Four shades of one colour, darkest first, and a small highlight.
struct Ramp {
    Rgb outline, dark, mid, light, shine;
};

// A hue-shifted ramp around a base colour: shadows lean to violet, lights to warm.
Ramp MakeRamp(Rgb base);
Rgb Mix(Rgb a, Rgb b, float t);

struct Canvas {
    int width = 0, height = 0;
    std::vector<Rgb> color;
    std::vector<uint8_t> opaque;
};

Canvas MakeCanvas(int width, int height);
void Plot(Canvas& canvas, int x, int y, Rgb c);
bool IsOpaque(const Canvas& canvas, int x, int y);
void FillCanvas(Canvas& canvas, Rgb c);
// Copies the opaque pixels of source with its top-left corner at (dx, dy);
// rows at or below clipBottom (in destination coordinates) are left out.
void Stamp(Canvas& dest, const Canvas& source, int dx, int dy, int clipBottom = 1 << 30);
Canvas Upscale(const Canvas& source, int factor);

// A set of pixels of a canvas-sized area.
struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> on;
};

Mask MakeMask(int width, int height);
bool InMask(const Mask& mask, int x, int y);
Mask EllipseMask(int width, int height, float cx, float cy, float rx, float ry);
Mask RectMask(int width, int height, int x0, int y0, int x1, int y1);  // inclusive corners
// A stroke of round caps from (x0, y0) to (x1, y1), radius r.
Mask CapsuleMask(int width, int height, float x0, float y0, float x1, float y1, float r);
Mask PolygonMask(int width, int height, const std::vector<float>& xy);
Mask Subtract(const Mask& a, const Mask& b);
Mask Intersect(const Mask& a, const Mask& b);

// Paints the mask as a lit sphere of the ellipse (cx, cy, rx, ry) with its outline.
void PaintSphere(Canvas& canvas, const Mask& mask, const Ramp& ramp, float cx, float cy, float rx,
                 float ry, bool outline = true);
// Paints the mask lit along its own edges: upper-left rim light, lower-right rim dark.
void PaintEdgeLit(Canvas& canvas, const Mask& mask, const Ramp& ramp, bool outline = true);
void PaintFlat(Canvas& canvas, const Mask& mask, Rgb c);
// Puts an outline of colour c on every transparent pixel touching an opaque one.
void OutlineSilhouette(Canvas& canvas, Rgb c);
// Reflected light: dark pixels on the lower and right edge of the silhouette
// are mixed towards rim, so a dark part keeps its shape on a black ground.
void RimLight(Canvas& canvas, Rgb rim);

// Replaces every opaque colour with the nearest of the given ones (a sheet's fixed palette).
void MapToPalette(Canvas& canvas, const std::vector<Rgb>& palette);

// Merges the closest pairs of opaque colours (the rarer one takes the other's
// value) until at most maxColours remain, so a sheet fits its palette.
void LimitColours(Canvas& canvas, size_t maxColours);

// Deterministic noise in [0, 1) for a pixel and a seed.
float Hash01(int x, int y, int seed);
