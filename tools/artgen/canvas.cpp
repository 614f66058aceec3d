/*
 * Draws small pictures in memory, pixel by pixel. Mask functions decide which pixels a shape
 * covers, and the paint functions turn a mask and a colour or ramp into canvas pixels through
 * Plot, which also marks them opaque. Further passes work on the finished canvas, adding an
 * outline or rim around what is opaque, or reducing its colours. Colour reduction belongs at the
 * end, since painting after it can bring new colours in. Canvases and masks keep their pixels row
 * by row, and reads through IsOpaque or InMask treat everything outside as empty.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Clamping comes before the cast, as a value outside 0 to 255 would otherwise wrap in the byte.
// Fractions are rounded, not cut.
uint8_t Clamp8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

}  // namespace

// t = 0 gives a and t = 1 gives b; from 100 to 200, t = 0.25 gives 125. A t outside that range
// overshoots, and Clamp8 holds the result at 0 or 255.
Rgb Mix(Rgb a, Rgb b, float t) {
    return Rgb{Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t),
               Clamp8(a.b + (b.b - a.b) * t)};
}

// Shadows are darkened first and then pulled toward violet, lights toward a warm white, so the
// shades shift in hue as well as brightness. For a red channel of 200: dark is 124, then 109 after
// the tint; outline 44, then 36; light 221; shine 241.
Ramp MakeRamp(Rgb base) {
    const Rgb shadowHue{40, 20, 90};
    const Rgb lightHue{255, 250, 220};
    Ramp ramp;
    ramp.mid = base;
    ramp.dark = Mix(Rgb{Clamp8(base.r * 0.62f), Clamp8(base.g * 0.62f), Clamp8(base.b * 0.62f)},
                    shadowHue, 0.18f);
    ramp.outline = Mix(Rgb{Clamp8(base.r * 0.22f), Clamp8(base.g * 0.22f), Clamp8(base.b * 0.22f)},
                       Rgb{20, 10, 40}, 0.35f);
    ramp.light = Mix(base, lightHue, 0.38f);
    ramp.shine = Mix(base, Rgb{255, 255, 255}, 0.75f);
    return ramp;
}

// A new canvas is fully transparent; its black only shows once a pixel is marked opaque. The width
// is widened before the product so that it is not computed in int.
Canvas MakeCanvas(int width, int height) {
    Canvas canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.color.assign(static_cast<size_t>(width) * height, Black);
    canvas.opaque.assign(static_cast<size_t>(width) * height, 0);
    return canvas;
}

// Points outside the canvas are dropped, so shapes and stamps may hang over the edge without
// clipping of their own.
void Plot(Canvas& canvas, int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
    const size_t i = static_cast<size_t>(y) * canvas.width + x;
    canvas.color[i] = c;
    canvas.opaque[i] = 1;
}

bool IsOpaque(const Canvas& canvas, int x, int y) {
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return false;
    return canvas.opaque[static_cast<size_t>(y) * canvas.width + x] != 0;
}

void FillCanvas(Canvas& canvas, Rgb c) {
    std::fill(canvas.color.begin(), canvas.color.end(), c);
    std::fill(canvas.opaque.begin(), canvas.opaque.end(), 1);
}

// clipBottom is the first row of dest that is not drawn. Rows only move down, so the loop can stop
// at the first one that reaches it. Transparent source pixels leave dest as it was, and dx and dy
// may be negative.
void Stamp(Canvas& dest, const Canvas& source, int dx, int dy, int clipBottom) {
    for (int y = 0; y < source.height; ++y) {
        if (y + dy >= clipBottom) break;
        for (int x = 0; x < source.width; ++x) {
            const size_t i = static_cast<size_t>(y) * source.width + x;
            if (source.opaque[i]) Plot(dest, x + dx, y + dy, source.color[i]);
        }
    }
}

// Each source pixel becomes a square of factor x factor: with factor 3, columns 6 to 8 all read
// source column 2. The factor must be at least 1.
Canvas Upscale(const Canvas& source, int factor) {
    Canvas big = MakeCanvas(source.width * factor, source.height * factor);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) {
            const size_t from = static_cast<size_t>(y / factor) * source.width + x / factor;
            const size_t to = static_cast<size_t>(y) * big.width + x;
            big.color[to] = source.color[from];
            big.opaque[to] = source.opaque[from];
        }
    return big;
}

Mask MakeMask(int width, int height) {
    Mask mask;
    mask.width = width;
    mask.height = height;
    mask.on.assign(static_cast<size_t>(width) * height, 0);
    return mask;
}

bool InMask(const Mask& mask, int x, int y) {
    if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) return false;
    return mask.on[static_cast<size_t>(y) * mask.width + x] != 0;
}

// Pixels are tested at their centres, hence the 0.5. With centre 2, 2 and both radii 2, pixel 0, 0
// gives 0.5625 + 0.5625 = 1.125 and stays off, while pixel 1, 0 gives 0.625 and is on. The radii
// must not be zero.
Mask EllipseMask(int width, int height, float cx, float cy, float rx, float ry) {
    Mask mask = MakeMask(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float nx = (x + 0.5f - cx) / rx, ny = (y + 0.5f - cy) / ry;
            if (nx * nx + ny * ny <= 1.0f) mask.on[static_cast<size_t>(y) * width + x] = 1;
        }
    return mask;
}

// Both corners belong to the rectangle, so 2 to 4 covers three pixels. It is clipped to the mask,
// and reversed corners give an empty one.
Mask RectMask(int width, int height, int x0, int y0, int x1, int y1) {
    Mask mask = MakeMask(width, height);
    for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x)
            mask.on[static_cast<size_t>(y) * width + x] = 1;
    return mask;
}

// t is the place on the segment nearest to the pixel, held between its two ends, which is what
// rounds them. A segment of no length keeps t at 0 and gives a disc of radius r.
Mask CapsuleMask(int width, int height, float x0, float y0, float x1, float y1, float r) {
    Mask mask = MakeMask(width, height);
    const float vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float px = x + 0.5f - x0, py = y + 0.5f - y0;
            const float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
            const float dx = px - t * vx, dy = py - t * vy;
            if (dx * dx + dy * dy <= r * r) mask.on[static_cast<size_t>(y) * width + x] = 1;
        }
    return mask;
}

// xy holds x and y in turn, and the last point joins back to the first. A pixel is inside when a
// ray to its right crosses the outline an odd number of times.
Mask PolygonMask(int width, int height, const std::vector<float>& xy) {
    Mask mask = MakeMask(width, height);
    const size_t n = xy.size() / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            bool inside = false;
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                // An edge counts only if its ends lie on different sides of the ray's height. This
                // skips level edges, which would divide by zero, and counts a corner shared by two
                // edges correctly.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                    inside = !inside;
            }
            if (inside) mask.on[static_cast<size_t>(y) * width + x] = 1;
        }
    return mask;
}

// Pixels are paired by index, so both masks here and in Intersect must have the same width and
// height.
Mask Subtract(const Mask& a, const Mask& b) {
    Mask m = a;
    for (size_t i = 0; i < m.on.size(); ++i) m.on[i] = a.on[i] && !b.on[i];
    return m;
}

Mask Intersect(const Mask& a, const Mask& b) {
    Mask m = a;
    for (size_t i = 0; i < m.on.size(); ++i) m.on[i] = a.on[i] && b.on[i];
    return m;
}

namespace {

// Beyond the mask counts as outside, so a shape cut off by the border is outlined along the cut
// too.
bool OnBoundary(const Mask& mask, int x, int y) {
    return !InMask(mask, x - 1, y) || !InMask(mask, x + 1, y) || !InMask(mask, x, y - 1) ||
           !InMask(mask, x, y + 1);
}

}  // namespace

// Shades the mask as if it were the front of an ellipsoid: each pixel's offset from the centre
// gives a surface direction, and its agreement with the light picks one of four shades. The mask
// need not be that ellipse, and rx and ry must not be zero.
void PaintSphere(Canvas& canvas, const Mask& mask, const Ramp& ramp, float cx, float cy, float rx,
                 float ry, bool outline) {
    // Light from the upper left and somewhat in front.
    const float lx = -0.48f, ly = -0.58f, lz = 0.66f;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (!InMask(mask, x, y)) continue;
            if (outline && OnBoundary(mask, x, y)) {
                Plot(canvas, x, y, ramp.outline);
                continue;
            }
            float nx = (x + 0.5f - cx) / rx, ny = (y + 0.5f - cy) / ry;
            const float len2 = nx * nx + ny * ny;
            // Mask pixels beyond the ellipse take the direction of its rim, facing sideways;
            // without this the direction would be longer than 1 and the shade too strong.
            if (len2 > 1.0f) {
                const float len = std::sqrt(len2);
                nx /= len;
                ny /= len;
            }
            // Rounding can push the difference slightly below zero, where the square root would
            // not be a number.
            const float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
            const float lit = nx * lx + ny * ly + nz * lz;
            Rgb c = ramp.dark;
            // At the centre the direction is 0, 0, 1, so lit is 0.66 and the pixel gets mid; light
            // and shine appear toward the upper left.
            if (lit > 0.93f)
                c = ramp.shine;
            else if (lit > 0.68f)
                c = ramp.light;
            else if (lit > 0.28f)
                c = ramp.mid;
            Plot(canvas, x, y, c);
        }
}

void PaintEdgeLit(Canvas& canvas, const Mask& mask, const Ramp& ramp, bool outline) {
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (!InMask(mask, x, y)) continue;
            if (outline && OnBoundary(mask, x, y)) {
                Plot(canvas, x, y, ramp.outline);
                continue;
            }
            // With an outline the outermost ring is already painted, so the lit and shaded edge is
            // looked for one pixel further in.
            const int off = outline ? 2 : 1;
            const bool nearLit = !InMask(mask, x - off, y) || !InMask(mask, x, y - off);
            const bool nearShade = !InMask(mask, x + off, y) || !InMask(mask, x, y + off);
            Rgb c = ramp.mid;
            // A pixel near both kinds of edge, as in a thin part, keeps mid.
            if (nearShade && !nearLit)
                c = ramp.dark;
            else if (nearLit && !nearShade)
                c = ramp.light;
            Plot(canvas, x, y, c);
        }
}

void PaintFlat(Canvas& canvas, const Mask& mask, Rgb c) {
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (InMask(mask, x, y)) Plot(canvas, x, y, c);
}

void OutlineSilhouette(Canvas& canvas, Rgb c) {
    // Neighbours are read from a copy. On the canvas itself each new outline pixel would count as
    // opaque and the line would spread right and down.
    const Canvas before = canvas;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            if (IsOpaque(before, x, y)) continue;
            if (IsOpaque(before, x - 1, y) || IsOpaque(before, x + 1, y) ||
                IsOpaque(before, x, y - 1) || IsOpaque(before, x, y + 1))
                Plot(canvas, x, y, c);
        }
}

void RimLight(Canvas& canvas, Rgb rim) {
    const Canvas before = canvas;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            if (!IsOpaque(before, x, y)) continue;
            // Only pixels with a transparent neighbour to the right or below are lit, the side
            // away from the light in PaintSphere.
            if (IsOpaque(before, x + 1, y) && IsOpaque(before, x, y + 1)) continue;
            const Rgb p = before.color[static_cast<size_t>(y) * canvas.width + x];
            // Green weighs most, and only dark pixels change: a grey of 60 sums to 600 and is lit,
            // one of 70 reaches 700 and is not.
            if (p.r * 3 + p.g * 6 + p.b < 700) Plot(canvas, x, y, Mix(p, rim, 0.6f));
        }
}

// The same arguments give the same value on each run, so pictures drawn with it can be repeated
// exactly. Unsigned arithmetic wraps by definition, and negative coordinates work too. The low 24
// bits over 2^24 give a value from 0 to just below 1, which a float holds exactly.
float Hash01(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777216.0f;
}

// Takes the nearest entry by weighted squared distance, the earlier one on a tie. The palette must
// not be empty, as entry 0 is used when nothing is found. The greatest distance, 9 x 255 x 255 =
// 585225, stays well below the starting value.
void MapToPalette(Canvas& canvas, const std::vector<Rgb>& palette) {
    for (size_t i = 0; i < canvas.color.size(); ++i) {
        if (!canvas.opaque[i]) continue;
        const Rgb p = canvas.color[i];
        int best = 0, bestDistance = 1 << 30;
        for (size_t k = 0; k < palette.size(); ++k) {
            const int dr = p.r - palette[k].r, dg = p.g - palette[k].g, db = p.b - palette[k].b;
            const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(k);
            }
        }
        canvas.color[i] = palette[static_cast<size_t>(best)];
    }
}

// Merges the two closest colours again and again until at most maxColours remain; the limit must
// be at least 1, since a merge needs two. Transparent pixels are neither counted nor changed. The
// map keeps colours sorted, so ties resolve the same way each time.
void LimitColours(Canvas& canvas, size_t maxColours) {
    auto key = [](Rgb c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; };
    std::map<uint32_t, int> uses;
    for (size_t i = 0; i < canvas.color.size(); ++i)
        if (canvas.opaque[i]) ++uses[key(canvas.color[i])];
    std::vector<std::pair<Rgb, int>> colours;
    for (const auto& entry : uses)
        colours.push_back(
            {Rgb{uint8_t(entry.first >> 16), uint8_t(entry.first >> 8), uint8_t(entry.first)},
             entry.second});
    std::map<uint32_t, Rgb> replaced;
    while (colours.size() > maxColours) {
        size_t bestA = 0, bestB = 1;
        int bestDistance = 1 << 30;
        for (size_t a = 0; a < colours.size(); ++a)
            for (size_t b = a + 1; b < colours.size(); ++b) {
                const Rgb p = colours[a].first, q = colours[b].first;
                const int dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b;
                const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    bestA = a;
                    bestB = b;
                }
            }
        // The colour with more pixels survives, so a merge repaints the fewer of the two.
        if (colours[bestA].second < colours[bestB].second) std::swap(bestA, bestB);
        replaced[key(colours[bestB].first)] = colours[bestA].first;
        // Colours merged earlier into the one now dropped are moved on to the survivor. If A went
        // to B and B now goes to C, A is set to C as well, so the final pass needs a single lookup
        // per pixel.
        for (auto& entry : replaced)
            if (entry.second == colours[bestB].first) entry.second = colours[bestA].first;
        // The survivor takes over the pixel count, which decides later merges.
        colours[bestA].second += colours[bestB].second;
        colours.erase(colours.begin() + static_cast<long>(bestB));
    }
    for (size_t i = 0; i < canvas.color.size(); ++i) {
        if (!canvas.opaque[i]) continue;
        const auto found = replaced.find(key(canvas.color[i]));
        if (found != replaced.end()) canvas.color[i] = found->second;
    }
}
