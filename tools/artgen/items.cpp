// The 16 x 16 sheets: bombs, walls, flames, and the two-image icon strip.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace {

constexpr int T = TileSize;
constexpr float Pi = 3.14159265f;

// The rim is slate, lighter than the shadowed body, so the ball keeps its outline on the black
// arena.
const Ramp BombRamp{{62, 68, 96}, {22, 24, 36}, {38, 41, 58}, {62, 67, 94}, {104, 110, 146}};
const Rgb BombGlint{214, 222, 248};
const Ramp MetalRamp{
    {30, 30, 40}, {100, 104, 118}, {150, 154, 168}, {205, 208, 220}, {240, 240, 248}};
const Rgb FuseLight{226, 200, 150}, FuseDark{150, 110, 70};
const Rgb SparkRed{236, 40, 24}, SparkOrange{255, 150, 30}, SparkYellow{255, 240, 140};

}  // namespace

void PaintBomb(Canvas& c, float cx, float cy, float r, int spark) {
    const int w = c.width, h = c.height;
    PaintSphere(c, EllipseMask(w, h, cx, cy, r, r), BombRamp, cx, cy, r, r);
    // Reflected light along the lower right keeps the black ball apart from a black ground.
    const Mask ball = EllipseMask(w, h, cx, cy, r - 1.0f, r - 1.0f);
    const Mask inner = EllipseMask(w, h, cx - 0.9f, cy - 0.9f, r - 1.0f, r - 1.0f);
    PaintFlat(c, Subtract(ball, inner), BombRamp.light);
    // A small sharp glint: the ball is polished black, not grey.
    const int gx = static_cast<int>(cx - r * 0.5f), gy = static_cast<int>(cy - r * 0.5f);
    Plot(c, gx, gy, BombGlint);
    Plot(c, gx + 1, gy, BombGlint);
    if (r > 8) {
        Plot(c, gx, gy + 1, BombGlint);
        Plot(c, gx + 2, gy, BombRamp.shine);
        Plot(c, gx - 1, gy + 1, BombRamp.shine);
    }
    const float capX = cx + r * 0.45f, capY = cy - r * 0.82f;
    const float cr = std::max(1.9f, r * 0.3f);
    PaintEdgeLit(c, EllipseMask(w, h, capX, capY, cr, cr * 0.85f), MetalRamp);
    const float fx0 = capX + cr * 0.3f, fy0 = capY - cr * 0.6f;
    const float fx1 = fx0 + r * 0.28f, fy1 = fy0 - r * 0.34f;
    PaintFlat(c, CapsuleMask(w, h, fx0, fy0, fx1, fy1, 0.55f), FuseDark);
    Plot(c, static_cast<int>(fx0), static_cast<int>(fy0) - 1, FuseLight);
    if (spark <= 0) return;
    const int sx = static_cast<int>(fx1), sy = static_cast<int>(fy1);
    for (int d = 1; d <= spark; ++d) {
        const Rgb ray = d == spark ? SparkRed : SparkOrange;
        Plot(c, sx + d, sy, ray);
        Plot(c, sx - d, sy, ray);
        Plot(c, sx, sy + d, ray);
        Plot(c, sx, sy - d, ray);
    }
    if (spark > 1) {
        Plot(c, sx + 1, sy - 1, SparkRed);
        Plot(c, sx - 1, sy + 1, SparkRed);
        Plot(c, sx + 1, sy + 1, SparkOrange);
        Plot(c, sx - 1, sy - 1, SparkOrange);
    }
    Plot(c, sx, sy, SparkYellow);
}

namespace {

// ---------------------------------------------------------------- flames

// Cross-section colours of a flame band, centre outwards, per fading step.
const Rgb FlameColors[4][4] = {
    {{255, 252, 220}, {255, 224, 70}, {252, 140, 26}, {214, 44, 18}},
    {{255, 232, 110}, {254, 190, 40}, {240, 100, 22}, {184, 34, 16}},
    {{254, 190, 40}, {240, 100, 22}, {200, 48, 18}, {132, 22, 12}},
    {{240, 100, 22}, {200, 48, 18}, {132, 22, 12}, {92, 14, 10}},
};
const float BandHalfWidth[4] = {6.6f, 5.5f, 4.4f, 3.1f};
const float BurstRadius[4] = {7.4f, 6.4f, 5.2f, 3.8f};

// The band's edge wobbles with a period of 8 pixels, which divides the cell,
// so neighbouring cells meet with the same profile.
float BandWidth(int step, float along) {
    return BandHalfWidth[step] + 0.55f * std::sin(2 * Pi * along / 8.0f + 0.7f);
}

float FlickerOffset(float along, float across) {
    return 0.09f * std::sin(2 * Pi * along / 4.0f + across * 0.9f);
}

// Heat of a pixel: 0 at the flame's axis, 1 at its edge, above 1 outside.
float BandHeat(int step, float along, float across) {
    return std::abs(across - 8.0f) / BandWidth(step, along) + FlickerOffset(along, across);
}

// End piece: the band enters at fromEntry 0 and closes in a round tip. The
// band itself keeps the cell's own coordinate (along), as in the band cells,
// so that the entering edge matches its neighbour.
float EndHeat(int step, float along, float fromEntry, float across) {
    const float w = BandHalfWidth[step];
    const float tipStart = 15.0f - 1.25f * w;
    float heat = BandHeat(step, along, across);
    if (fromEntry > tipStart) {
        const float t = (fromEntry - tipStart) / (1.25f * w);
        const float narrowed = std::sqrt(std::max(0.0f, 1.0f - t * t));
        if (narrowed <= 0.0f) return 2.0f;
        heat = std::abs(across - 8.0f) / (BandWidth(step, along) * narrowed) +
               FlickerOffset(along, across) + 0.4f * t * t;
    }
    return heat;
}

Rgb HeatColor(int step, float heat) {
    if (heat < 0.3f) return FlameColors[step][0];
    if (heat < 0.56f) return FlameColors[step][1];
    if (heat < 0.8f) return FlameColors[step][2];
    return FlameColors[step][3];
}

}  // namespace

Canvas DrawBomb(int frame) {
    Canvas c = MakeCanvas(T, T);
    if (frame == 2)
        PaintBomb(c, 7.5f, 9.3f, 6.3f, 2);
    else
        PaintBomb(c, 7.5f, 9.6f, 5.7f, frame == 1 ? 1 : 0);
    return c;
}

Canvas DrawBombSheet() {
    Canvas sheet = MakeCanvas(3 * T, T);
    for (int i = 0; i < 3; ++i) Stamp(sheet, DrawBomb(i), i * T, 0);
    return sheet;
}

Canvas DrawFlame(int shape, int step) {
    Canvas c = MakeCanvas(T, T);
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float heat = 2.0f;
            switch (shape) {
                case 0:
                    heat = EndHeat(step, py, T - py, px);
                    break;  // EndUp: enters at the bottom
                case 1:
                    heat = EndHeat(step, px, px, py);
                    break;  // EndRight: enters at the left
                case 2:
                    heat = EndHeat(step, py, py, px);
                    break;  // EndDown: enters at the top
                case 3:
                    heat = EndHeat(step, px, T - px, py);
                    break;  // EndLeft: enters at the right
                case 4:
                    heat = BandHeat(step, py, px);
                    break;  // Vertical
                case 5:
                    heat = BandHeat(step, px, py);
                    break;  // Horizontal
                default: {
                    const float dx = px - 8.0f, dy = py - 8.0f;
                    const float angle = std::atan2(dy, dx);
                    const float burst =
                        std::sqrt(dx * dx + dy * dy) /
                            (BurstRadius[step] * (1.0f + 0.08f * std::sin(4.0f * angle + 0.5f))) -
                        0.12f;
                    heat = std::min({BandHeat(step, py, px), BandHeat(step, px, py), burst});
                    break;
                }
            }
            if (heat < 1.0f) Plot(c, x, y, HeatColor(step, heat));
        }
    return c;
}

Canvas DrawFlameSheet() {
    Canvas sheet = MakeCanvas(28 * T, T);
    for (int shape = 0; shape < 7; ++shape)
        for (int step = 0; step < 4; ++step)
            Stamp(sheet, DrawFlame(shape, step), (shape * 4 + step) * T, 0);
    return sheet;
}

// ---------------------------------------------------------------- walls

namespace {

const Ramp StoneRamp{
    {34, 34, 44}, {92, 94, 108}, {138, 140, 154}, {184, 186, 198}, {220, 222, 232}};
const Rgb Mortar{58, 56, 66};
const Rgb GrassDark{34, 108, 40}, GrassMid{58, 150, 52}, GrassLight{112, 196, 72};
const Rgb HotStone{186, 108, 84}, HotStoneLight{232, 160, 118};
const Rgb GlowColors[4] = {{120, 40, 20}, {220, 90, 20}, {255, 160, 40}, {255, 226, 120}};

// Brick layout: four courses of 4 pixels, bricks 8 long, every other course shifted by 4.
int BrickOf(int x, int y) {
    const int course = y / 4;
    const int shifted = (x + (course % 2) * 4) % T;
    return course * 2 + shifted / 8;
}
bool IsMortar(int x, int y) {
    const int course = y / 4;
    const int shifted = (x + (course % 2) * 4) % T;
    return y % 4 == 3 || shifted % 8 == 7;
}

Rgb BrickPixel(int x, int y) {
    if (IsMortar(x, y)) return Mortar;
    const int course = y / 4;
    const int shifted = (x + (course % 2) * 4) % T;
    const int bx = shifted % 8, by = y % 4;
    if (by == 0 || bx == 0) return StoneRamp.light;
    if (by == 2 || bx == 6) return StoneRamp.dark;
    return Hash01(x, y, 5) < 0.15f ? StoneRamp.dark : StoneRamp.mid;
}

Rgb Heated(Rgb stone, float glow) { return Mix(stone, {240, 110, 30}, glow); }

Canvas PaintWallFrame(int frame) {
    Canvas c = MakeCanvas(T, T);
    if (frame == 0) {
        // Mown grass: an even ground with tufts on a staggered grid, each a
        // small lit blade pair over a shadow, so it reads as turf and not as noise.
        FillCanvas(c, GrassMid);
        for (int ty = 0; ty < 4; ++ty)
            for (int tx = 0; tx < 4; ++tx) {
                const int x = tx * 4 + (ty % 2) * 2 + static_cast<int>(Hash01(tx, ty, 12) * 2);
                const int y = ty * 4 + static_cast<int>(Hash01(tx, ty, 13) * 2);
                Plot(c, x % T, y, GrassLight);
                Plot(c, (x + 1) % T, (y + 1) % T, GrassLight);
                Plot(c, (x + T - 1) % T, (y + 1) % T, GrassLight);
                Plot(c, x % T, (y + 2) % T, GrassDark);
            }
        return c;
    }
    if (frame == 1) {
        for (int y = 0; y < T; ++y)
            for (int x = 0; x < T; ++x) {
                Rgb p = StoneRamp.mid;
                if (x == 15 || y == 15)
                    p = StoneRamp.outline;
                else if (x == 0 || y == 0)
                    p = StoneRamp.shine;
                else if (x == 14 || y == 14 || x == 13 || y == 13)
                    p = StoneRamp.dark;
                else if (x == 1 || y == 1 || x == 2 || y == 2)
                    p = StoneRamp.light;
                else if ((x + y) % 7 == 0 && Hash01(x, y, 3) < 0.5f)
                    p = StoneRamp.light;
                Plot(c, x, y, p);
            }
        return c;
    }
    // Crumbling: stage 0 is the intact wall, 1..6 glow and fall apart.
    const int stage = frame - 2;
    static const float lost[7] = {0.0f, 0.0f, 0.18f, 0.38f, 0.58f, 0.78f, 0.96f};
    static const float chips[7] = {0.0f, 0.02f, 0.08f, 0.16f, 0.28f, 0.4f, 0.55f};
    static const float glow[7] = {0.0f, 0.0f, 0.3f, 0.55f, 0.7f, 0.8f, 0.9f};
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const int brick = BrickOf(x, y);
            // Bricks higher up and at random give way first.
            const float order = 0.6f * Hash01(brick, 0, 21) + 0.4f * (1.0f - y / 16.0f);
            if (order < lost[stage]) continue;
            if (Hash01(x, y, 22 + stage) < chips[stage]) continue;
            Rgb p = BrickPixel(x, y);
            if (stage > 0) {
                if (IsMortar(x, y))
                    p = GlowColors[std::min(3, 1 + stage / 2)];
                else
                    p = Heated(p, glow[stage]);
            }
            Plot(c, x, y, p);
        }
    // Rubble and embers on the floor in the late stages.
    if (stage >= 3)
        for (int i = 0; i < 8 - stage; ++i) {
            const int x = 1 + static_cast<int>(Hash01(i, stage, 23) * 13),
                      y = 13 + static_cast<int>(Hash01(i, stage, 24) * 3);
            Plot(c, x, y, GlowColors[1 + i % 3]);
            if (stage < 6) Plot(c, x + 1, y, GlowColors[1]);
        }
    return c;
}

}  // namespace

Canvas DrawWall(int frame) {
    Canvas c = PaintWallFrame(frame);
    // Fifteen colours and the key fill the sheet's 4-bit palette.
    MapToPalette(c, {GrassDark, GrassMid, GrassLight, StoneRamp.outline, StoneRamp.dark,
                     StoneRamp.mid, StoneRamp.light, StoneRamp.shine, Mortar, GlowColors[0],
                     GlowColors[1], GlowColors[2], GlowColors[3], HotStone, HotStoneLight});
    return c;
}

Canvas DrawWallSheet() {
    Canvas sheet = MakeCanvas(9 * T, T);
    for (int i = 0; i < 9; ++i) Stamp(sheet, DrawWall(i), i * T, 0);
    return sheet;
}

// ---------------------------------------------------------------- icon strip

namespace {

void IconGround(Canvas& c, int x0) {
    const Rgb Border{250, 214, 40}, BorderDark{190, 140, 20}, Blue{40, 70, 180},
        BlueLight{70, 110, 220}, BlueDark{24, 40, 120};
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            Rgb p = Blue;
            if (x == 0 || y == 0)
                p = Border;
            else if (x == T - 1 || y == T - 1)
                p = BorderDark;
            else if (x + y < 10)
                p = BlueLight;
            else if (x + y > 22)
                p = BlueDark;
            Plot(c, x0 + x, y, p);
        }
}

void FaceFlame(Canvas& c, int x0) {
    Canvas f = MakeCanvas(T, T);
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < T; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // A drop of fire: round at the bottom, licking up to a curled tip.
            const float dx = px - 8.0f, dy = py - 10.0f;
            float heat = std::sqrt(dx * dx + dy * dy) / 5.2f;
            if (py < 10.0f) {
                const float t = (10.0f - py) / 8.5f;
                const float cx = 8.0f + 2.2f * t * t;
                const float half = 5.2f * (1.0f - t);
                heat = half > 0 ? std::abs(px - cx) / half + 0.3f * t : 2.0f;
            }
            if (heat < 1.0f) Plot(f, x, y, HeatColor(0, heat * 1.05f));
        }
    OutlineSilhouette(f, {120, 20, 10});
    Plot(f, 6, 10, BombRamp.outline);
    Plot(f, 6, 11, BombRamp.outline);
    Plot(f, 10, 10, BombRamp.outline);
    Plot(f, 10, 11, BombRamp.outline);
    Plot(f, 6, 13, BombRamp.outline);
    Plot(f, 7, 14, BombRamp.outline);
    Plot(f, 8, 14, BombRamp.outline);
    Plot(f, 9, 14, BombRamp.outline);
    Plot(f, 10, 13, BombRamp.outline);
    Stamp(c, f, x0, 0);
}

}  // namespace

Canvas DrawIconStrip() {
    Canvas c = MakeCanvas(2 * T, T);
    IconGround(c, 0);
    IconGround(c, T);
    Canvas bomb = MakeCanvas(T, T);
    PaintBomb(bomb, 7.3f, 9.0f, 4.9f, 1);
    Stamp(c, bomb, 0, 0);
    FaceFlame(c, T);
    MapToPalette(c, {{250, 214, 40},
                     {190, 140, 20},
                     {40, 70, 180},
                     {70, 110, 220},
                     {24, 40, 120},
                     BombRamp.outline,
                     BombRamp.dark,
                     BombRamp.mid,
                     BombRamp.light,
                     BombGlint,
                     FlameColors[0][0],
                     FlameColors[0][1],
                     FlameColors[0][2],
                     FlameColors[0][3],
                     {120, 20, 10},
                     FuseLight});
    return c;
}
