// The title pictures (preview still, installer picture) and the installer icon.
#include <algorithm>
#include <cmath>
#include <vector>

#include "art.h"

namespace {

// The product name's letters as strokes on a 5 x 7 grid (y down, baseline at
// 7, lower case from 2.5): pen lines, and rings for the round bowls. Drawn
// with a round pen at the picture's own pixel size, so curves and diagonals
// stay crisp instead of showing enlarged dots.
struct Glyph {
    char letter;
    std::vector<std::vector<float>> lines;  // polylines x0, y0, x1, y1, ...
    std::vector<float> rings;               // cx, cy, rx, ry per ring
    float openRight;                        // e: the ring is open below the bar on the right
};
const Glyph Glyphs[] = {
    {'Z', {{0.2f, 0.3f, 4.8f, 0.3f, 0.2f, 6.7f, 4.8f, 6.7f}}, {}, 0},
    {'o', {}, {2.5f, 4.75f, 2.3f, 2.05f}, 0},
    {'r', {{0.3f, 2.7f, 0.3f, 6.7f}, {0.3f, 4.4f, 1.4f, 3.1f, 2.6f, 2.7f, 4.0f, 2.8f}}, {}, 0},
    {'b', {{0.3f, 0.2f, 0.3f, 6.7f}}, {2.6f, 4.75f, 2.2f, 2.05f}, 0},
    {'e', {{0.4f, 4.75f, 4.7f, 4.75f}}, {2.5f, 4.75f, 2.3f, 2.05f}, 1},
    {'k', {{0.3f, 0.2f, 0.3f, 6.7f}, {4.3f, 2.7f, 0.5f, 5.1f}, {1.8f, 4.3f, 4.5f, 6.7f}}, {}, 0},
};

const Glyph* FindGlyph(char letter) {
    for (const Glyph& g : Glyphs)
        if (g.letter == letter) return &g;
    return nullptr;
}

// A figure stands on a shiny floor: its picture mirrored below the feet, mixed into the floor.
void Reflect(Canvas& dest, const Canvas& sprite, int x, int footY, Rgb floor, float strength) {
    int bottom = sprite.height - 1;
    while (bottom > 0) {
        bool any = false;
        for (int xx = 0; xx < sprite.width; ++xx) any = any || IsOpaque(sprite, xx, bottom);
        if (any) break;
        --bottom;
    }
    for (int yy = 0; yy <= bottom; ++yy)
        for (int xx = 0; xx < sprite.width; ++xx) {
            if (!IsOpaque(sprite, xx, bottom - yy)) continue;
            const float fade = strength * std::max(0.0f, 1.0f - yy / (bottom * 0.8f));
            if (fade <= 0.05f) continue;
            const Rgb src = sprite.color[static_cast<size_t>(bottom - yy) * sprite.width + xx];
            Plot(dest, x + xx, footY + 1 + yy, Mix(floor, src, std::round(fade * 4) / 4));
        }
}

// A bomb's cross of flames with its centre cell at (x, y) and arms of `range` cells.
void PaintExplosion(Canvas& c, int x, int y, int range) {
    Stamp(c, DrawFlame(6, 0), x, y);
    for (int i = 1; i <= range; ++i) {
        const bool end = i == range;
        Stamp(c, DrawFlame(end ? 3 : 5, 0), x - 16 * i, y);
        Stamp(c, DrawFlame(end ? 1 : 5, 0), x + 16 * i, y);
        Stamp(c, DrawFlame(end ? 0 : 4, 0), x, y - 16 * i);
        Stamp(c, DrawFlame(end ? 2 : 4, 0), x, y + 16 * i);
    }
}

}  // namespace

int TitleWidth(const std::string& text, float unit, float pen) {
    return static_cast<int>(
        std::lround(text.size() * 5.0f * unit + (text.size() - 1) * 1.4f * unit + 2 * pen));
}

void DrawTitle(Canvas& canvas, const std::string& text, int x, int y, float unit, float pen,
               const Ramp& ramp) {
    // A pixel of margin all round holds the outline.
    const int w = TitleWidth(text, unit, pen) + 2,
              h = static_cast<int>(std::ceil(7 * unit + 2 * pen)) + 2;
    Mask ink = MakeMask(w, h);
    auto add = [&](const Mask& m) {
        for (size_t i = 0; i < ink.on.size(); ++i) ink.on[i] = ink.on[i] || m.on[i];
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = FindGlyph(text[i]);
        if (!g) continue;
        const float ox = 1 + pen + i * 6.4f * unit, oy = 1 + pen;
        for (const std::vector<float>& line : g->lines)
            for (size_t k = 2; k + 1 < line.size(); k += 2)
                add(CapsuleMask(w, h, ox + line[k - 2] * unit, oy + line[k - 1] * unit,
                                ox + line[k] * unit, oy + line[k + 1] * unit, pen));
        for (size_t k = 0; k + 3 < g->rings.size(); k += 4) {
            const float cx = ox + g->rings[k] * unit, cy = oy + g->rings[k + 1] * unit;
            const float rx = g->rings[k + 2] * unit, ry = g->rings[k + 3] * unit;
            Mask ring = Subtract(EllipseMask(w, h, cx, cy, rx + pen, ry + pen),
                                 EllipseMask(w, h, cx, cy, rx - pen, ry - pen));
            if (g->openRight > 0)
                ring = Subtract(ring, RectMask(w, h, static_cast<int>(cx + 0.2f * rx),
                                               static_cast<int>(cy + pen + 0.5f),
                                               static_cast<int>(cx + rx + pen + 1),
                                               static_cast<int>(cy + 0.55f * ry + pen)));
            add(ring);
        }
    }
    // Letters lit from the top: a bright upper band, a darker foot, a shining
    // upper-left edge and a dark rim.
    Canvas letters = MakeCanvas(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            if (!InMask(ink, xx, yy)) continue;
            const float t = yy / float(h);
            Rgb c = t < 0.36f ? ramp.light : (t < 0.64f ? ramp.mid : ramp.dark);
            if (!InMask(ink, xx, yy - 1) || !InMask(ink, xx - 1, yy)) c = ramp.shine;
            Plot(letters, xx, yy, c);
        }
    OutlineSilhouette(letters, ramp.outline);
    Canvas shadow = letters;
    for (size_t i = 0; i < shadow.color.size(); ++i) shadow.color[i] = Rgb{12, 8, 20};
    Stamp(canvas, shadow, x, y + 2);
    Stamp(canvas, letters, x - 1, y - 1);
}

namespace {

const Ramp TitleGold{{60, 24, 10}, {214, 120, 24}, {250, 184, 40}, {255, 226, 90}, {255, 250, 200}};

// A figure standing in the arena cell whose top-left corner is (x, y): its
// 23-pixel sprite is centred on the cell, the feet on the cell's lower part.
void PutFigure(Canvas& c, int skin, int column, int x, int y) {
    Stamp(c, DrawFigure(skin, column), x - 4, y - 6);
}

}  // namespace

Canvas DrawPreviewPicture() {
    Canvas c = MakeCanvas(150, 110);
    FillCanvas(c, Black);
    // The arena from above, one cell of 16 pixels per grid step as in the
    // saver: walls at the sides and the foot, a bomb's cross of flames whose
    // lower arm a brick stopped, a fuse still burning, and figures of every family.
    auto cellX = [](int i) { return -5 + 16 * i; };
    auto cellY = [](int j) { return 30 + 16 * j; };
    for (int i = 0; i < 10; ++i) Stamp(c, DrawWall(i == 4 ? 4 : 2), cellX(i), cellY(4));
    for (int j = 1; j < 4; ++j) {
        Stamp(c, DrawWall(2), cellX(0), cellY(j));
        Stamp(c, DrawWall(2), cellX(9), cellY(j));
    }
    Stamp(c, DrawWall(2), cellX(2), cellY(1));
    Stamp(c, DrawWall(2), cellX(7), cellY(2));
    Stamp(c, DrawWall(5), cellX(6), cellY(2));
    const int fx = cellX(4), fy = cellY(2);
    Stamp(c, DrawFlame(6, 0), fx, fy);
    Stamp(c, DrawFlame(5, 0), fx - 16, fy);
    Stamp(c, DrawFlame(3, 0), fx - 32, fy);
    Stamp(c, DrawFlame(1, 0), fx + 16, fy);
    Stamp(c, DrawFlame(0, 0), fx, fy - 16);
    Stamp(c, DrawFlame(2, 0), fx, fy + 16);
    Stamp(c, DrawBomb(2), cellX(7), cellY(3));
    PutFigure(c, 1, 13, cellX(3), cellY(2));
    PutFigure(c, 0, 0, cellX(1), cellY(3));
    PutFigure(c, 7, 3, cellX(6), cellY(3));
    PutFigure(c, 4, 6, cellX(8), cellY(1));
    DrawTitle(c, "Zorbek", (150 - TitleWidth("Zorbek", 3.4f, 2.4f)) / 2, 2, 3.4f, 2.4f, TitleGold);
    return c;
}

Canvas DrawInstallerPicture() {
    const int w = 81, h = 225, floorY = 168;
    Canvas c = MakeCanvas(w, h);
    // Night sky in bands down to the horizon, with a few stars.
    for (int y = 0; y < floorY; ++y) {
        const float t = std::floor(y / float(floorY) * 10) / 10;
        const Rgb sky = Mix({8, 10, 36}, {64, 34, 96}, t);
        for (int x = 0; x < w; ++x) Plot(c, x, y, sky);
    }
    for (int i = 0; i < 26; ++i) {
        const int x = static_cast<int>(Hash01(i, 1, 41) * w),
                  y = static_cast<int>(Hash01(i, 2, 41) * (floorY - 30));
        Plot(c, x, y, Hash01(i, 3, 41) < 0.3f ? Rgb{255, 255, 255} : Rgb{150, 150, 200});
    }
    // The grey floor grows lighter towards the horizon.
    const Rgb floorFar{150, 152, 164}, floorNear{72, 74, 88};
    for (int y = floorY; y < h; ++y) {
        const float t = std::floor((y - floorY) / float(h - floorY) * 6) / 6;
        const Rgb f = Mix(floorFar, floorNear, t);
        for (int x = 0; x < w; ++x) Plot(c, x, y, f);
    }
    for (int x = 0; x < w; ++x) Plot(c, x, floorY, {196, 198, 210});
    const Rgb reflectBase{110, 112, 126};

    // Every picture at the sprites' own pixel size: a back row of three
    // families, a front row of their cousins, each over its reflection.
    struct Standing {
        int skin, column, x, foot;
    };
    const Standing figures[] = {{3, 0, 1, floorY + 10},  {6, 0, 29, floorY + 10},
                                {0, 0, 57, floorY + 10}, {2, 3, 8, floorY + 34},
                                {4, 6, 50, floorY + 34}, {8, 0, 29, floorY + 40}};
    for (const Standing& f : figures) {
        const Canvas sprite = DrawFigure(f.skin, f.column);
        Stamp(c, sprite, f.x, f.foot - 21);
        Reflect(c, sprite, f.x, f.foot, reflectBase, 0.5f);
    }

    // A lit bomb over the cross of flames it makes.
    Stamp(c, DrawBomb(2), 32, 64);
    PaintExplosion(c, 32, 112, 1);
    DrawTitle(c, "Zorbek", (w - TitleWidth("Zorbek", 1.8f, 1.3f)) / 2, 20, 1.8f, 1.3f, TitleGold);
    // The reflections' blends would overflow the 256-colour palette.
    LimitColours(c, 256);
    return c;
}

Canvas DrawInstallerIcon(int size) {
    Canvas c = MakeCanvas(size, size);
    if (size >= 32)
        PaintBomb(c, 14.5f, 18.5f, 11.5f, 3);
    else
        PaintBomb(c, 7.0f, 9.2f, 5.8f, 1);
    return c;
}
