// The title pictures (preview still, installer picture) and the installer icon.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace {

// A chunky 5 x 7 face for the product name; '#' is a dot.
struct Glyph {
  char letter;
  const char* rows[7];
};
const Glyph Glyphs[] = {
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'b', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####."}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".####"}},
    {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},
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

int TitleWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

void DrawTitle(Canvas& canvas, const std::string& text, int x, int y, int scale, const Ramp& ramp) {
  // Two pixels of margin hold the grown strokes and the rim.
  const int w = TitleWidth(text, scale) + 4, h = 7 * scale + 4;
  Mask dots = MakeMask(w, h);
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph* g = FindGlyph(text[i]);
    if (!g) continue;
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (g->rows[row][col] == '#')
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
              dots.on[static_cast<size_t>(2 + row * scale + dy) * w + 2 + static_cast<int>(i) * 6 * scale + col * scale + dx] = 1;
  }
  // Large lettering gets heavier strokes: every dot grows by a pixel all round.
  if (scale >= 3) {
    const Mask thin = dots;
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx)
        for (int d = 0; d < 9; ++d)
          if (InMask(thin, xx + d % 3 - 1, yy + d / 3 - 1)) dots.on[static_cast<size_t>(yy) * w + xx] = 1;
  }
  // Letters lit from the top: a bright upper band, a darker foot, a dark rim.
  Canvas letters = MakeCanvas(w, h);
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      if (!InMask(dots, xx, yy)) continue;
      const float t = yy / float(h);
      Rgb c = t < 0.3f ? ramp.light : (t < 0.62f ? ramp.mid : ramp.dark);
      if (!InMask(dots, xx, yy - 1) || !InMask(dots, xx - 1, yy)) c = ramp.shine;
      Plot(letters, xx, yy, c);
    }
  OutlineSilhouette(letters, ramp.outline);
  Canvas shadow = letters;
  for (size_t i = 0; i < shadow.color.size(); ++i) shadow.color[i] = Rgb{12, 8, 20};
  Stamp(canvas, shadow, x - 2 + std::max(1, scale / 2), y - 2 + std::max(1, scale / 2));
  Stamp(canvas, letters, x - 2, y - 2);
}

Canvas DrawPreviewPicture() {
  Canvas c = MakeCanvas(150, 110);
  FillCanvas(c, Black);
  // The arena seen from above: a brick row at the foot, a wall, an
  // explosion whose lower arm a brick stopped, and figures of each family.
  for (int i = 0; i < 10; ++i) Stamp(c, DrawWall(2), i * 16 - 5, 94);
  Stamp(c, DrawWall(4), 59, 94);
  Stamp(c, DrawWall(2), 11, 78);
  const int fx = 59, fy = 78;
  Stamp(c, DrawFlame(6, 0), fx, fy);
  Stamp(c, DrawFlame(5, 0), fx - 16, fy);
  Stamp(c, DrawFlame(3, 0), fx - 32, fy);
  Stamp(c, DrawFlame(5, 0), fx + 16, fy);
  Stamp(c, DrawFlame(1, 0), fx + 32, fy);
  Stamp(c, DrawFlame(4, 0), fx, fy - 16);
  Stamp(c, DrawFlame(0, 0), fx, fy - 32);
  Stamp(c, DrawBomb(2), 107, 78);
  Stamp(c, DrawFigure(0, 3), 8, 54);
  Stamp(c, DrawFigure(1, 14), 56, 68);
  Stamp(c, DrawFigure(4, 6), 120, 42);
  Stamp(c, DrawFigure(7, 6), 126, 71);
  const Ramp gold{{60, 24, 10}, {214, 120, 24}, {250, 184, 40}, {255, 226, 90}, {255, 250, 200}};
  DrawTitle(c, "Zorbek", (150 - TitleWidth("Zorbek", 4)) / 2, 6, 4, gold);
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
    const int x = static_cast<int>(Hash01(i, 1, 41) * w), y = static_cast<int>(Hash01(i, 2, 41) * (floorY - 30));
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

  const Canvas big = Upscale(DrawFigure(0, 0), 2);
  const Canvas horned = DrawFigure(3, 3), snowman = DrawFigure(6, 6);
  // Back row first, standing a little further away on the floor.
  Stamp(c, horned, 2, floorY + 8 - 22);
  Reflect(c, horned, 2, floorY + 8, reflectBase, 0.5f);
  Stamp(c, snowman, w - 25, floorY + 8 - 22);
  Reflect(c, snowman, w - 25, floorY + 8, reflectBase, 0.5f);
  Stamp(c, big, (w - 46) / 2, floorY + 30 - 45);
  Reflect(c, big, (w - 46) / 2, floorY + 30, reflectBase, 0.55f);

  // A lit bomb over the cross of flames it makes.
  Stamp(c, Upscale(DrawBomb(2), 2), 24, 36);
  PaintExplosion(c, 32, 104, 1);
  const Ramp gold{{60, 24, 10}, {214, 120, 24}, {250, 184, 40}, {255, 226, 90}, {255, 250, 200}};
  DrawTitle(c, "Zorbek", (w - TitleWidth("Zorbek", 2)) / 2, 14, 2, gold);
  return c;
}

Canvas DrawInstallerIcon(int size) {
  Canvas c = MakeCanvas(size, size);
  if (size >= 32) PaintBomb(c, 14.5f, 18.5f, 11.5f, 3);
  else PaintBomb(c, 7.0f, 9.2f, 5.8f, 1);
  return c;
}
