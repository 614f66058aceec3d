// The player sheet: nine skins in three families (helmeted figures, horned
// creatures, snowmen), twelve walking poses and eight death frames each.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace {

constexpr int S = SpriteSize;
constexpr float Mirror = 23.0f;  // x' = Mirror - x flips a pose about the sprite's middle

enum Facing { FaceDown = 0, FaceRight = 1, FaceLeft = 2, FaceUp = 3 };
// The player sheet's columns: four facings of three steps, then the dying frames.
constexpr int StepsPerFacing = 3;
constexpr int PoseColumns = 4 * StepsPerFacing;

struct SkinLook {
    Ramp main;    // helmet, horned body, snowman hat
    Ramp accent;  // gloves and boots, feet, scarf
    int hat;      // snowmen: 0 top hat, 1 bobble cap, 2 pointed cap
};

const Ramp SuitRamp{
    {40, 44, 70}, {150, 156, 185}, {210, 214, 230}, {245, 246, 252}, {255, 255, 255}};
const Ramp FaceRamp{
    {90, 45, 40}, {214, 140, 110}, {246, 190, 150}, {255, 222, 190}, {255, 240, 220}};
const Ramp GoldRamp = MakeRamp({240, 190, 40});
const Ramp IvoryRamp{
    {80, 60, 50}, {180, 160, 130}, {232, 220, 190}, {252, 248, 232}, {255, 255, 245}};
const Ramp CreamRamp{
    {90, 70, 50}, {210, 180, 130}, {245, 225, 170}, {255, 245, 210}, {255, 252, 235}};
const Ramp EyeRamp{
    {30, 20, 40}, {190, 196, 215}, {240, 242, 250}, {255, 255, 255}, {255, 255, 255}};
const Ramp SnowRamp{
    {50, 60, 105}, {150, 172, 215}, {212, 226, 246}, {246, 250, 255}, {255, 255, 255}};
const Ramp WaterRamp{
    {25, 50, 110}, {55, 105, 190}, {105, 165, 235}, {175, 215, 250}, {230, 245, 255}};
const Ramp CarrotRamp = MakeRamp({245, 125, 30});
const Ramp CoalRamp{{12, 10, 18}, {30, 28, 38}, {55, 52, 66}, {95, 92, 110}, {140, 140, 155}};
const Ramp BootRamp = MakeRamp({120, 72, 44});
const Ramp StickRamp = MakeRamp({140, 90, 50});
const Ramp HotRedRamp = MakeRamp({225, 35, 30});
const Ramp SmokeRamp{{38, 36, 44}, {80, 78, 90}, {122, 120, 132}, {168, 166, 178}, {205, 204, 212}};
const Ramp FaintSmokeRamp{
    {26, 25, 30}, {54, 53, 62}, {80, 79, 90}, {108, 107, 118}, {130, 129, 140}};
const Ramp EarthRamp = MakeRamp({156, 120, 88});
const Ramp SoilRamp = MakeRamp({170, 124, 84});
const Rgb Ink{24, 14, 30};
const Rgb RimSlate{128, 138, 178};
const Rgb MouthRed{150, 30, 40};
const Rgb Blush{240, 140, 140};
const Rgb HoleDark{22, 14, 12};
const Rgb FireColors[5] = {
    {140, 20, 12}, {222, 52, 22}, {250, 134, 24}, {255, 212, 56}, {255, 250, 196}};

SkinLook LookOf(int skin) {
    static const Rgb mains[SkinCount] = {{56, 108, 232}, {222, 48, 48},  {236, 188, 36},
                                         {150, 72, 204}, {64, 178, 64},  {240, 128, 28},
                                         {52, 50, 62},   {40, 110, 225}, {60, 170, 70}};
    static const Rgb accents[SkinCount] = {{236, 60, 60}, {60, 110, 230}, {70, 160, 70},
                                           {98, 44, 140}, {36, 120, 40},  {168, 80, 20},
                                           {220, 40, 52}, {250, 200, 40}, {150, 70, 220}};
    SkinLook look;
    look.main = MakeRamp(mains[skin]);
    look.accent = MakeRamp(accents[skin]);
    if (skin == 6) look.main = CoalRamp;
    look.hat = skin % 3;
    return look;
}

Canvas Sprite() { return MakeCanvas(S, S); }

// The x of a point drawn for a figure facing right, as seen for the given facing.
float Fx(Facing facing, float x) { return facing == FaceLeft ? Mirror - x : x; }

void Ball(Canvas& c, float cx, float cy, float rx, float ry, const Ramp& ramp) {
    PaintSphere(c, EllipseMask(S, S, cx, cy, rx, ry), ramp, cx, cy, rx, ry);
}

void BallClipped(Canvas& c, const Mask& clip, float cx, float cy, float rx, float ry,
                 const Ramp& ramp) {
    PaintSphere(c, Intersect(EllipseMask(S, S, cx, cy, rx, ry), clip), ramp, cx, cy, rx, ry);
}

// A strip only two or three pixels thick: shaded top to bottom, no outline of its own.
void Band(Canvas& c, const Mask& mask, const Ramp& ramp) { PaintEdgeLit(c, mask, ramp, false); }

void Shape(Canvas& c, const std::vector<float>& xy, const Ramp& ramp) {
    PaintEdgeLit(c, PolygonMask(S, S, xy), ramp);
}

std::vector<float> FlipX(Facing facing, std::vector<float> xy) {
    for (size_t i = 0; i < xy.size(); i += 2) xy[i] = Fx(facing, xy[i]);
    return xy;
}

void Stick(Canvas& c, float x0, float y0, float x1, float y1, Rgb color) {
    PaintFlat(c, CapsuleMask(S, S, x0, y0, x1, y1, 0.62f), color);
}

// Which foot is ahead in a pose: +1 for step 1 (the near foot, or the
// viewer's left one), -1 for step 2, 0 standing.
float StepSign(int step) { return step == 0 ? 0.0f : (step == 1 ? 1.0f : -1.0f); }

// ---------------------------------------------------------------- helmeted

// A boot or glove ball with a bright glint, so it keeps its round shape on black.
void Boot(Canvas& c, float cx, float cy, float rx, float ry, const Ramp& ramp) {
    Ball(c, cx, cy, rx, ry, ramp);
    Plot(c, static_cast<int>(cx - rx * 0.4f), static_cast<int>(cy - ry * 0.4f), ramp.shine);
}

void HelmetedFront(Canvas& c, const SkinLook& look, int step, bool back) {
    const float s = StepSign(step);
    // In the front view the foot ahead is lower and larger, the other lifted.
    const float leftY = 19.9f + (s > 0 ? 0.4f : -1.6f) * std::abs(s),
                rightY = 19.9f + (s < 0 ? 0.4f : -1.6f) * std::abs(s);
    const float leftR = 2.8f + 0.25f * s, rightR = 2.8f - 0.25f * s;
    const bool leftFirst = back ? s < 0 : s > 0;
    auto foot = [&](bool left) {
        if (left)
            Boot(c, 7.6f, back ? rightY : leftY, back ? rightR : leftR, 1.8f, look.accent);
        else
            Boot(c, 15.4f, back ? leftY : rightY, back ? leftR : rightR, 1.8f, look.accent);
    };
    foot(!leftFirst);
    foot(leftFirst);
    Ball(c, 11.5f, 16.0f, 5.2f, 3.8f, SuitRamp);
    const Mask torso = EllipseMask(S, S, 11.5f, 16.0f, 5.2f, 3.8f);
    PaintFlat(
        c, Intersect(RectMask(S, S, 7, 17, 15, 17), Subtract(torso, RectMask(S, S, 0, 0, 22, 16))),
        look.main.dark);
    if (!back) Plot(c, 11, 17, GoldRamp.light);
    // Arms swing against the legs.
    const float handL = 15.6f - 1.0f * s * (back ? -1 : 1),
                handR = 15.6f + 1.0f * s * (back ? -1 : 1);
    Boot(c, 5.0f, handL, 2.1f, 2.1f, look.accent);
    Boot(c, 18.0f, handR, 2.1f, 2.1f, look.accent);

    Ball(c, 11.5f, 8.6f, 8.2f, 7.0f, look.main);
    const Mask helmet = EllipseMask(S, S, 11.5f, 8.6f, 8.2f, 7.0f);
    if (!back) {
        BallClipped(c, helmet, 11.5f, 10.2f, 5.6f, 4.1f, FaceRamp);
        for (int x : {9, 13}) {
            Plot(c, x, 9, Ink);
            Plot(c, x, 10, Ink);
        }
        Plot(c, 8, 11, Blush);
        Plot(c, 14, 11, Blush);
        Plot(c, 11, 12, MouthRed);
        Plot(c, 12, 12, MouthRed);
        PaintFlat(c, RectMask(S, S, 11, 3, 12, 5), look.main.light);
    } else {
        // Back of the helmet: the crest runs down to the neck guard.
        PaintFlat(c, RectMask(S, S, 11, 3, 12, 13), look.main.light);
        PaintFlat(c, Intersect(helmet, RectMask(S, S, 0, 13, 22, 14)), look.main.dark);
    }
    Ball(c, 11.5f, 2.4f, 1.6f, 1.3f, GoldRamp);
}

void HelmetedSide(Canvas& c, const SkinLook& look, Facing f, int step) {
    const float s = StepSign(step);
    const Ramp farBoot = MakeRamp(look.accent.dark);
    const Ramp farLeg = MakeRamp(SuitRamp.dark);
    // Legs apart in a stride, together standing; the arm swings against the near leg.
    const float nearFoot = s == 0 ? 12.0f : 11.2f + 4.2f * s,
                farFoot = s == 0 ? 10.0f : 11.2f - 4.2f * s;
    const float hand = s == 0 ? 12.2f : 11.0f - 3.4f * s;
    // Plain strokes for the legs: outlines on limbs this short only muddle them.
    Band(c, CapsuleMask(S, S, Fx(f, 10.4f), 17.4f, Fx(f, farFoot), 19.6f, 1.1f), farLeg);
    Boot(c, Fx(f, farFoot + 0.8f), 20.2f, 2.6f, 1.5f, farBoot);
    Band(c, CapsuleMask(S, S, Fx(f, 11.6f), 17.4f, Fx(f, nearFoot), 19.6f, 1.1f), SuitRamp);
    Boot(c, Fx(f, nearFoot + 0.8f), 20.2f, 2.7f, 1.5f, look.accent);
    // One plain torso in the suit's colour.
    Ball(c, Fx(f, 11.2f), 15.6f, 3.8f, 3.0f, SuitRamp);
    Ball(c, Fx(f, 11.5f), 8.2f, 8.0f, 6.6f, look.main);
    const Mask helmet = EllipseMask(S, S, Fx(f, 11.5f), 8.2f, 8.0f, 6.6f);
    BallClipped(c, helmet, Fx(f, 15.6f), 9.8f, 4.3f, 4.0f, FaceRamp);
    const int eye = f == FaceRight ? 16 : 6;
    Plot(c, eye, 9, Ink);
    Plot(c, eye, 10, Ink);
    Plot(c, f == FaceRight ? 14 : 8, 11, Blush);
    Plot(c, f == FaceRight ? 17 : 5, 12, MouthRed);
    PaintFlat(c, RectMask(S, S, f == FaceRight ? 9 : 12, 3, f == FaceRight ? 10 : 13, 5),
              look.main.light);
    Ball(c, Fx(f, 10.5f), 2.4f, 1.6f, 1.3f, GoldRamp);
    // The near arm: a sleeve stroke and the glove, swinging against the near leg.
    Band(c, CapsuleMask(S, S, Fx(f, 11.2f), 14.6f, Fx(f, hand), 16.0f, 0.9f), farLeg);
    Boot(c, Fx(f, hand), 16.4f, 1.8f, 1.8f, look.accent);
}

// ---------------------------------------------------------------- horned

// Horns sweep up and out from the crown; the viewer's left one, as seen from the front.
const std::vector<float> HornShape = {4.2f, 9.4f, 8.9f, 7.2f, 6.4f, 5.0f, 3.6f, 2.1f, 3.1f, 5.8f};

// Walking, the body bobs up a pixel on the second step, and the lifted foot swings 2 pixels.
float HornedBob(int step) { return step == 2 ? -1.0f : 0.0f; }

void HornedFront(Canvas& c, const Ramp& body, int step, bool back, bool hurt) {
    const float s = StepSign(step);
    const float bob = HornedBob(step);
    const Ramp feet = MakeRamp(body.dark);
    // One foot planted, the other lifted and swung out; the lifted one is drawn
    // over the body's rim so that it shows.
    const float lift = s * (back ? -1 : 1);
    auto foot = [&](bool left) {
        const bool lifted = left ? lift < 0 : lift > 0;
        const float x = left ? 7.4f : 15.6f, out = left ? -1.0f : 1.0f;
        Boot(c, lifted ? x + out : x, lifted ? 18.6f : 20.0f, 2.9f, 1.6f, feet);
    };
    if (lift >= 0) foot(true);
    if (lift <= 0) foot(false);
    Ball(c, 3.6f, 14.2f + bob - 0.8f * s, 1.9f, 1.9f, body);
    Ball(c, 19.4f, 14.2f + bob + 0.8f * s, 1.9f, 1.9f, body);
    std::vector<float> horn = HornShape;
    for (size_t i = 1; i < horn.size(); i += 2) horn[i] += bob;
    Shape(c, horn, IvoryRamp);
    Shape(c, FlipX(FaceLeft, horn), IvoryRamp);
    const float cy = 12.8f + bob;
    Ball(c, 11.5f, cy, 8.2f, 7.4f, body);
    const int b = static_cast<int>(bob);
    if (lift < 0) foot(true);
    if (lift > 0) foot(false);
    if (back) {
        // A stubby tail off the lower right, clear of the body's middle.
        PaintEdgeLit(c, CapsuleMask(S, S, 15.0f, cy + 5.0f, 18.6f, cy + 6.6f, 1.1f),
                     MakeRamp(body.dark));
        PaintFlat(c,
                  Intersect(EllipseMask(S, S, 11.5f, cy, 8.2f, 7.4f),
                            EllipseMask(S, S, 9.0f, cy - 3.0f, 3.0f, 2.2f)),
                  body.light);
        return;
    }
    BallClipped(c, EllipseMask(S, S, 11.5f, cy, 8.2f, 7.4f), 11.5f, cy + 4.3f, 4.6f, 3.1f,
                CreamRamp);
    if (hurt) {
        // Crossed-out eyes.
        for (int cx : {8, 14})
            for (int d = -1; d <= 1; ++d) {
                Plot(c, cx + d, 11 + d + b, Ink);
                Plot(c, cx + d, 11 - d + b, Ink);
            }
        PaintFlat(c, RectMask(S, S, 10, 15 + b, 13, 16 + b), MouthRed);
        Plot(c, 10, 15 + b, Ink);
        Plot(c, 13, 15 + b, Ink);
        return;
    }
    // Big white eyes looking inwards under angry brows, and a fanged grin.
    for (int side = 0; side < 2; ++side) {
        const int x0 = side == 0 ? 7 : 13, pupil = side == 0 ? 9 : 13;
        PaintFlat(c, RectMask(S, S, x0, 9 + b, x0 + 2, 12 + b), EyeRamp.light);
        PaintFlat(c, RectMask(S, S, x0, 12 + b, x0 + 2, 12 + b), EyeRamp.dark);
        Plot(c, pupil, 10 + b, Ink);
        Plot(c, pupil, 11 + b, Ink);
    }
    for (int i = 0; i < 4; ++i) {
        const int x = 6 + i, y = (i < 2 ? 7 : 8) + b;
        Plot(c, x, y, body.outline);
        Plot(c, 22 - x, y, body.outline);
    }
    PaintFlat(c, RectMask(S, S, 9, 14 + b, 14, 14 + b), Ink);
    Plot(c, 8, 13 + b, Ink);
    Plot(c, 15, 13 + b, Ink);
    Plot(c, 10, 15 + b, EyeRamp.light);
    Plot(c, 13, 15 + b, EyeRamp.light);
}

void HornedSide(Canvas& c, const Ramp& body, Facing f, int step) {
    const float s = StepSign(step);
    const float bob = HornedBob(step);
    const int b = static_cast<int>(bob);
    const Ramp feet = MakeRamp(body.dark);
    const Ramp farFeet = MakeRamp(feet.dark);
    const Ramp farHorn{
        IvoryRamp.outline, {140, 124, 100}, IvoryRamp.dark, IvoryRamp.mid, IvoryRamp.mid};
    // The same horns as from the front, one behind the other, swept back.
    std::vector<float> horn = HornShape;
    for (size_t i = 0; i < horn.size(); i += 2) {
        horn[i] += 1.2f;
        horn[i + 1] += bob;
    }
    std::vector<float> farHornShape = horn;
    for (size_t i = 0; i < farHornShape.size(); i += 2) farHornShape[i] += 3.4f;
    Boot(c, Fx(f, 11.5f - 4.3f * s), 20.0f - (s < 0 ? 1.0f : 0.0f), 2.7f, 1.6f, farFeet);
    Shape(c, FlipX(f, farHornShape), farHorn);
    const float cy = 12.8f + bob;
    Ball(c, Fx(f, 11.0f), cy, 7.8f, 7.4f, body);
    Shape(c, FlipX(f, horn), IvoryRamp);
    BallClipped(c, EllipseMask(S, S, Fx(f, 11.0f), cy, 7.8f, 7.4f), Fx(f, 14.2f), cy + 3.1f, 3.6f,
                3.4f, CreamRamp);
    const int ex = f == FaceRight ? 14 : 6;
    PaintFlat(c, RectMask(S, S, ex, 9 + b, ex + 2, 12 + b), EyeRamp.light);
    PaintFlat(c, RectMask(S, S, ex, 12 + b, ex + 2, 12 + b), EyeRamp.dark);
    const int px = f == FaceRight ? 16 : 6;
    Plot(c, px, 10 + b, Ink);
    Plot(c, px, 11 + b, Ink);
    for (int x : {13, 14, 15, 16})
        Plot(c, f == FaceRight ? x : 22 - x, (x < 15 ? 7 : 8) + b, body.outline);
    for (int x : {15, 16, 17}) Plot(c, f == FaceRight ? x : 22 - x, 14 + b, Ink);
    Plot(c, f == FaceRight ? 16 : 6, 15 + b, EyeRamp.light);
    Boot(c, Fx(f, 11.5f + 4.3f * s), 20.0f - (s > 0 ? 1.0f : 0.0f), 2.9f, 1.6f, feet);
    // The near claw on the body's flank, swinging against the near foot.
    Ball(c, Fx(f, 8.0f - 1.5f * s), cy + 2.6f, 2.0f, 1.9f, MakeRamp(body.light));
}

// ---------------------------------------------------------------- snowmen

void SnowHat(Canvas& c, const SkinLook& look, float cx, float top, Facing f) {
    const float lean = (f == FaceRight) ? 0.6f : (f == FaceLeft ? -0.6f : 0.0f);
    const int x = static_cast<int>(std::lround(cx - 11.5f)), t = static_cast<int>(top);
    switch (look.hat) {
        case 0: {  // top hat with a red band
            PaintEdgeLit(c, RectMask(S, S, 8 + x, t - 3, 15 + x, t), look.main);
            PaintFlat(c, RectMask(S, S, 9 + x, t - 1, 14 + x, t - 1), look.accent.mid);
            Band(c, RectMask(S, S, 6 + x, t + 1, 17 + x, t + 2), look.main);
            break;
        }
        case 1: {  // bobble cap with a turned-up cuff
            const Mask dome = Intersect(EllipseMask(S, S, cx, top + 2.4f, 5.3f, 5.0f),
                                        RectMask(S, S, 0, 0, 22, t + 2));
            PaintSphere(c, dome, look.main, cx, top + 2.4f, 5.3f, 5.0f);
            Band(c,
                 RectMask(S, S, static_cast<int>(cx - 5.5f), t + 2, static_cast<int>(cx + 5.0f),
                          t + 3),
                 look.accent);
            Ball(c, cx + lean, top - 1.5f, 1.9f, 1.5f, SnowRamp);
            break;
        }
        default: {  // a tall pointed cap that flops over at the tip, on a wide brim
            const float tip = f == FaceLeft ? -1.0f : 1.0f;
            PaintEdgeLit(c,
                         PolygonMask(S, S,
                                     {cx - 4.2f, top + 2.4f, cx + 4.2f, top + 2.4f, cx + 1.2f * tip,
                                      top - 3.0f}),
                         look.main);
            Ball(c, cx + 3.0f * tip, top - 1.9f, 1.4f, 1.3f, look.accent);
            Band(c,
                 RectMask(S, S, static_cast<int>(cx - 6.5f), t + 2, static_cast<int>(cx + 6.0f),
                          t + 3),
                 MakeRamp(look.main.dark));
            break;
        }
    }
}

// Walking, the body dips on the first step and bobs up on the second, with one foot lifted.
float SnowBob(int step) { return step == 0 ? 0.0f : (step == 1 ? 0.0f : -1.0f); }

void SnowmanFront(Canvas& c, const SkinLook& look, int step, bool back) {
    const float s = StepSign(step);
    const float bob = SnowBob(step);
    const int b = static_cast<int>(bob);
    const float lift = back ? -s : s;
    Boot(c, 8.4f, 20.2f - (lift < 0 ? 1.6f : 0.0f), 2.5f, 1.4f, BootRamp);
    Boot(c, 14.6f, 20.2f - (lift > 0 ? 1.6f : 0.0f), 2.5f, 1.4f, BootRamp);
    // Stick arms swing a little against the step.
    const float armL = 10.4f + bob - 1.0f * s, armR = 10.4f + bob + 1.0f * s;
    Stick(c, 6.0f, 14.0f + bob, 2.4f, armL, StickRamp.mid);
    Stick(c, 2.8f, armL + 0.3f, 1.6f, armL - 1.4f, StickRamp.mid);
    Stick(c, 17.0f, 14.0f + bob, 20.6f, armR, StickRamp.mid);
    Stick(c, 20.2f, armR + 0.3f, 21.4f, armR - 1.4f, StickRamp.mid);
    Ball(c, 11.5f, 15.6f + bob, 6.2f, 5.4f, SnowRamp);
    Ball(c, 11.5f, 9.8f + bob, 4.6f, 4.0f, SnowRamp);
    Band(c, RectMask(S, S, 7, 12 + b, 16, 13 + b), look.accent);
    if (back) {
        Band(c, RectMask(S, S, 13, 13 + b, 14, 16 + b), look.accent);
    } else {
        Band(c, RectMask(S, S, 13, 14 + b, 15, 17 + b), look.accent);
        Plot(c, 10, 9 + b, Ink);
        Plot(c, 13, 9 + b, Ink);
        Plot(c, 11, 10 + b, CarrotRamp.light);
        Plot(c, 12, 10 + b, CarrotRamp.mid);
        Plot(c, 12, 11 + b, CarrotRamp.dark);
        Plot(c, 11, 15 + b, Ink);
        Plot(c, 11, 18 + b, Ink);
    }
    SnowHat(c, look, 11.5f, 5.0f + bob, FaceDown);
}

void SnowmanSide(Canvas& c, const SkinLook& look, Facing f, int step) {
    const float s = StepSign(step);
    const float bob = SnowBob(step);
    const int b = static_cast<int>(bob);
    Boot(c, Fx(f, 11.5f - 3.4f * s), 20.2f - (s < 0 ? 1.0f : 0.0f), 2.4f, 1.4f,
         MakeRamp(BootRamp.dark));
    // Two balls, the smaller one set back on the larger, each with its own outline.
    Ball(c, Fx(f, 11.0f), 15.6f + bob, 5.8f, 5.4f, SnowRamp);
    Ball(c, Fx(f, 11.8f), 9.6f + bob, 4.2f, 3.9f, SnowRamp);
    Band(c,
         PolygonMask(S, S,
                     FlipX(f, {7.6f, 12.2f + bob, 15.8f, 12.2f + bob, 15.8f, 14.0f + bob, 7.6f,
                               14.0f + bob})),
         look.accent);
    Band(c,
         PolygonMask(S, S,
                     FlipX(f, {7.8f, 13.0f + bob, 9.6f, 13.0f + bob, 6.4f, 17.6f + bob, 4.8f,
                               16.8f + bob})),
         look.accent);
    Plot(c, f == FaceRight ? 14 : 8, 9 + b, Ink);
    Band(c,
         PolygonMask(S, S, FlipX(f, {15.6f, 9.4f + bob, 20.6f, 10.6f + bob, 15.6f, 11.8f + bob})),
         CarrotRamp);
    Boot(c, Fx(f, 11.5f + 3.4f * s), 20.2f - (s > 0 ? 1.0f : 0.0f), 2.5f, 1.4f, BootRamp);
    // The near stick arm reaches out past the body's edge: ahead standing and
    // on the first step, behind on the second.
    const float reach = s < 0 ? -1.0f : 1.0f;
    const float shoulder = 11.0f + 5.4f * reach, hand = 11.0f + 9.4f * reach;
    Stick(c, Fx(f, shoulder), 14.4f + bob, Fx(f, hand), 12.2f + bob + (s == 0 ? 2.6f : 0.0f),
          StickRamp.mid);
    Stick(c, Fx(f, hand - 0.6f * reach), 12.6f + bob + (s == 0 ? 2.6f : 0.0f),
          Fx(f, hand + 0.2f * reach), 10.8f + bob + (s == 0 ? 2.6f : 0.0f), StickRamp.mid);
    SnowHat(c, look, Fx(f, 11.8f), 5.4f + bob, f);
}

// ---------------------------------------------------------------- deaths

// Recolours a figure as if white-hot: its lights turn pale yellow, its
// shadows red. Only pixels brighter than fromLuma change, so a partial flash
// catches the highlights first.
void HeatUp(Canvas& c, int fromLuma) {
    for (size_t i = 0; i < c.color.size(); ++i) {
        if (!c.opaque[i]) continue;
        const Rgb p = c.color[i];
        const int luma = (p.r * 3 + p.g * 6 + p.b) / 10;
        if (luma < fromLuma) continue;
        Rgb hot = FireColors[0];
        if (luma > 190)
            hot = FireColors[4];
        else if (luma > 130)
            hot = FireColors[3];
        else if (luma > 70)
            hot = FireColors[2];
        else if (luma > 35)
            hot = FireColors[1];
        c.color[i] = hot;
    }
}

// A ragged ball of fire; heat 1 is white-hot through the middle, lower values leave it red.
void Fireball(Canvas& c, float cx, float cy, float r, float heat, int seed, float holes = 0.0f) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            const float angle = std::atan2(dy, dx);
            const float edge = r * (1.0f + 0.15f * std::sin(5.0f * angle + seed) +
                                    0.09f * std::sin(11.0f * angle + 2.0f * seed));
            // The hot core sits a little above the middle: fire rises.
            const float dist = std::sqrt(dx * dx + (dy + 0.12f * r) * (dy + 0.12f * r) * 1.1f);
            const float v = 1.0f - dist / edge;
            if (v < 0) continue;
            if (holes > 0 && Hash01(x, y, seed) < holes * (1.0f - v)) continue;
            int layer = static_cast<int>(v * 5.0f * heat + 0.35f);
            layer = std::clamp(layer, 0, 4);
            Plot(c, x, y, FireColors[layer]);
        }
}

void Puff(Canvas& c, float cx, float cy, float r, const Ramp& ramp, float thin, int seed) {
    const Mask m = EllipseMask(S, S, cx, cy, r, r * 0.9f);
    Canvas puff = Sprite();
    PaintSphere(puff, m, ramp, cx, cy, r, r * 0.9f);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            if (IsOpaque(puff, x, y) &&
                !(thin > 0 && ((x + y) % 2 == 0 || Hash01(x, y, seed) < thin)))
                Plot(c, x, y, puff.color[static_cast<size_t>(y) * S + x]);
}

void Crater(Canvas& c, bool embers, int seed) {
    PaintEdgeLit(c, EllipseMask(S, S, 11.5f, 18.8f, 9.6f, 3.0f), EarthRamp);
    PaintFlat(c, EllipseMask(S, S, 11.5f, 19.1f, 6.4f, 1.7f), HoleDark);
    PaintFlat(c,
              Subtract(EllipseMask(S, S, 11.5f, 19.1f, 6.4f, 1.7f),
                       EllipseMask(S, S, 11.5f, 18.6f, 6.4f, 1.7f)),
              EarthRamp.light);
    if (embers)
        for (int x = 7; x <= 16; ++x)
            if (Hash01(x, 20, seed) < 0.35f)
                Plot(c, x, 19, Hash01(x, 21, seed) < 0.5f ? FireColors[1] : FireColors[2]);
}

// The struck figure flashes white inside a dark outline.
void WhiteFlash(Canvas& c) {
    const Canvas before = c;
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            if (!IsOpaque(before, x, y)) continue;
            const bool edge = !IsOpaque(before, x - 1, y) || !IsOpaque(before, x + 1, y) ||
                              !IsOpaque(before, x, y - 1) || !IsOpaque(before, x, y + 1);
            const Rgb p = before.color[static_cast<size_t>(y) * S + x];
            const int luma = (p.r * 3 + p.g * 6 + p.b) / 10;
            Plot(c, x, y,
                 edge ? Rgb{70, 22, 20} : (luma < 90 ? FireColors[4] : Rgb{255, 255, 250}));
        }
}

void HelmetedDeath(Canvas& c, const SkinLook& look, int frame) {
    switch (frame) {
        case 0:  // struck: the figure flashes
            HelmetedFront(c, look, 0, false);
            WhiteFlash(c);
            break;
        case 1:
            HelmetedFront(c, look, 0, false);
            HeatUp(c, 0);
            Fireball(c, 11.5f, 12.6f, 6.0f, 1.1f, 1);
            break;
        case 2:
            Fireball(c, 11.5f, 11.6f, 8.0f, 1.0f, 2);
            break;
        case 3:
            Crater(c, true, 3);
            Fireball(c, 11.5f, 11.8f, 8.0f, 0.8f, 3);
            Plot(c, 1, 2, look.main.mid);
            Plot(c, 2, 2, look.main.dark);
            Plot(c, 20, 4, look.main.mid);
            Plot(c, 21, 1, look.main.light);
            break;
        case 4:
            Crater(c, true, 4);
            Fireball(c, 11.5f, 10.6f, 7.8f, 0.5f, 4, 0.55f);
            break;
        case 5:
            Crater(c, true, 5);
            Puff(c, 8.0f, 12.0f, 4.4f, SmokeRamp, 0.0f, 5);
            Puff(c, 14.5f, 10.8f, 4.8f, SmokeRamp, 0.0f, 6);
            Puff(c, 11.0f, 6.6f, 3.8f, SmokeRamp, 0.0f, 7);
            Fireball(c, 11.5f, 16.0f, 3.4f, 0.6f, 5);
            break;
        case 6:
            Crater(c, true, 6);
            Puff(c, 9.0f, 8.0f, 3.8f, SmokeRamp, 0.0f, 8);
            Puff(c, 14.0f, 5.2f, 3.6f, FaintSmokeRamp, 0.0f, 9);
            Puff(c, 11.5f, 13.6f, 2.6f, FaintSmokeRamp, 0.0f, 10);
            break;
        default:
            Crater(c, false, 7);
            Puff(c, 12.5f, 4.4f, 3.0f, FaintSmokeRamp, 0.25f, 11);
            Puff(c, 10.0f, 11.0f, 2.0f, FaintSmokeRamp, 0.3f, 12);
            break;
    }
}

// A hole in the ground with a figure sunk `depth` pixels into it.
void Sinking(Canvas& c, const Canvas& figure, int depth, float holeRx) {
    const float holeY = 18.6f;
    PaintEdgeLit(c, EllipseMask(S, S, 11.5f, holeY + 0.2f, holeRx + 2.6f, 3.0f), SoilRamp);
    PaintFlat(c, EllipseMask(S, S, 11.5f, holeY - 0.3f, holeRx, 1.9f), HoleDark);
    PaintFlat(c,
              Subtract(EllipseMask(S, S, 11.5f, holeY - 0.3f, holeRx, 1.9f),
                       EllipseMask(S, S, 11.5f, holeY - 1.0f, holeRx, 1.9f)),
              SoilRamp.dark);
    // Whatever has sunk below the hole's far rim is out of sight.
    Canvas shifted = Sprite();
    Stamp(shifted, figure, 0, depth);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            if (!IsOpaque(shifted, x, y)) continue;
            const float nx = (x + 0.5f - 11.5f) / holeRx, ny = (y + 0.5f - (holeY - 0.3f)) / 1.9f;
            const bool belowRim = y + 0.5f > holeY - 0.3f && nx * nx + ny * ny > 1.0f;
            if (y + 0.5f > holeY + 0.5f || belowRim) continue;
            Plot(c, x, y, shifted.color[static_cast<size_t>(y) * S + x]);
        }
}

// The ramp shifted towards hot red by t, keeping some of the creature's own colour.
Ramp TintRed(const Ramp& own, float t) {
    return Ramp{Mix(own.outline, HotRedRamp.outline, t), Mix(own.dark, HotRedRamp.dark, t),
                Mix(own.mid, HotRedRamp.mid, t), Mix(own.light, HotRedRamp.light, t),
                Mix(own.shine, HotRedRamp.shine, t)};
}

void HornedDeath(Canvas& c, const SkinLook& look, int frame) {
    Canvas red = Sprite();
    HornedFront(red, TintRed(look.main, 0.55f), 0, false, true);
    switch (frame) {
        case 0:
            HornedFront(c, TintRed(look.main, 0.3f), 0, false, true);
            break;
        case 1:
            Stamp(c, red, 0, 0);
            break;
        default: {
            // Down it goes, until only the horn tips show over a closing hole.
            static const int depths[] = {3, 6, 9, 12, 14, 16};
            static const float holes[] = {8.2f, 8.2f, 8.2f, 8.0f, 7.6f, 6.4f};
            Sinking(c, red, depths[frame - 2], holes[frame - 2]);
            if (frame >= 5) {
                Plot(c, 5, 16 - (frame - 5), SoilRamp.light);
                Plot(c, 18, 15 - (frame - 5), SoilRamp.mid);
            }
            break;
        }
    }
}

void Puddle(Canvas& c, float rx, float ry, float innerRx, float innerRy, float broken) {
    const float cx = 11.5f, cy = 18.6f;
    Mask ring = EllipseMask(S, S, cx, cy, rx, ry);
    if (innerRx > 0) ring = Subtract(ring, EllipseMask(S, S, cx, cy - 0.3f, innerRx, innerRy));
    Canvas water = Sprite();
    PaintSphere(water, ring, WaterRamp, cx - 2, cy - 2.5f, rx + 2, ry + 3);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
            if (IsOpaque(water, x, y) && !(broken > 0 && Hash01(x / 2, y, 31) < broken))
                Plot(c, x, y, water.color[static_cast<size_t>(y) * S + x]);
}

void Leftovers(Canvas& c, int dx, int dy) {
    Plot(c, 9 + dx, 19 + dy, Ink);
    Plot(c, 14 + dx, 18 + dy, Ink);
    Plot(c, 11 + dx, 19 + dy, CarrotRamp.light);
    Plot(c, 12 + dx, 19 + dy, CarrotRamp.mid);
    Plot(c, 13 + dx, 19 + dy, CarrotRamp.dark);
}

// The hat has dropped off and sits on the ground beside the puddle.
void FallenHat(Canvas& c, const SkinLook& look, int x, int y) {
    Canvas hat = Sprite();
    SnowHat(hat, look, 11.5f, 4.8f, FaceDown);
    Stamp(c, hat, x - 11, y - 7);
}

// The scarf has slipped off and lies crumpled on the other side.
void FallenScarf(Canvas& c, const SkinLook& look, float x, float y) {
    Band(c, PolygonMask(S, S, {x, y, x + 5.6f, y - 0.6f, x + 6.2f, y + 1.4f, x + 0.4f, y + 1.8f}),
         look.accent);
    Band(
        c,
        PolygonMask(
            S, S, {x + 3.6f, y + 0.6f, x + 5.4f, y + 0.8f, x + 4.4f, y + 3.0f, x + 2.8f, y + 2.6f}),
        look.accent);
}

// The scarf as worn round the neck of the sagging figure.
void WornScarf(Canvas& c, const SkinLook& look, int y) {
    Band(c, RectMask(S, S, 7, y, 16, y + 1), look.accent);
    Band(c, RectMask(S, S, 13, y + 2, 15, y + 4), look.accent);
}

void SnowmanDeath(Canvas& c, const SkinLook& look, int frame) {
    switch (frame) {
        case 0: {  // sweating and sad
            Puddle(c, 7.0f, 1.8f, 0, 0, 0);
            SnowmanFront(c, look, 0, false);
            Plot(c, 10, 9, Ink);
            Plot(c, 13, 9, Ink);
            Plot(c, 10, 10, SnowRamp.mid);
            Plot(c, 13, 10, SnowRamp.mid);
            Plot(c, 9, 8, Ink);
            Plot(c, 14, 8, Ink);
            Plot(c, 5, 15, WaterRamp.light);
            Plot(c, 5, 16, WaterRamp.mid);
            Plot(c, 17, 17, WaterRamp.light);
            Plot(c, 17, 18, WaterRamp.mid);
            break;
        }
        case 1: {  // the head sags into the body; the hat tips off
            Puddle(c, 8.6f, 2.4f, 0, 0, 0);
            Ball(c, 11.5f, 16.4f, 6.8f, 4.6f, SnowRamp);
            Ball(c, 11.5f, 11.6f, 4.6f, 3.4f, SnowRamp);
            WornScarf(c, look, 14);
            Plot(c, 10, 11, Ink);
            Plot(c, 13, 11, Ink);
            Plot(c, 11, 12, CarrotRamp.light);
            Plot(c, 12, 12, CarrotRamp.dark);
            Canvas hat = Sprite();
            SnowHat(hat, look, 11.5f, 4.8f, FaceDown);
            Stamp(c, hat, 2, 4);
            break;
        }
        case 2: {  // one slumped lump; hat and scarf have fallen off
            Puddle(c, 9.2f, 2.6f, 0, 0, 0);
            FallenHat(c, look, 15, 17);
            Ball(c, 11.0f, 16.6f, 6.6f, 4.2f, SnowRamp);
            Ball(c, 10.0f, 13.6f, 3.6f, 2.6f, SnowRamp);
            FallenScarf(c, look, 1.6f, 18.2f);
            Plot(c, 8, 14, Ink);
            Plot(c, 11, 14, Ink);
            Plot(c, 9, 15, CarrotRamp.light);
            Plot(c, 10, 15, CarrotRamp.dark);
            break;
        }
        case 3:
            Puddle(c, 9.6f, 2.8f, 0, 0, 0);
            FallenHat(c, look, 15, 18);
            FallenScarf(c, look, 1.6f, 18.2f);
            Ball(c, 11.0f, 18.2f, 6.8f, 2.6f, SnowRamp);
            Leftovers(c, -1, -1);
            break;
        case 4:
            Puddle(c, 10.0f, 3.0f, 0, 0, 0);
            FallenHat(c, look, 15, 18);
            FallenScarf(c, look, 1.6f, 18.4f);
            PaintSphere(c, EllipseMask(S, S, 11.0f, 19.0f, 5.6f, 1.8f), SnowRamp, 10.0f, 18.0f,
                        7.0f, 3.0f);
            Leftovers(c, -1, 0);
            break;
        case 5:
            Puddle(c, 10.0f, 3.0f, 5.6f, 1.5f, 0);
            FallenHat(c, look, 15, 18);
            FallenScarf(c, look, 1.6f, 18.4f);
            Leftovers(c, -1, 0);
            break;
        case 6:
            Puddle(c, 10.0f, 3.0f, 7.6f, 2.1f, 0);
            FallenHat(c, look, 15, 18);
            FallenScarf(c, look, 1.6f, 18.4f);
            Leftovers(c, -1, 0);
            break;
        default:
            Puddle(c, 10.0f, 3.0f, 8.4f, 2.2f, 0.2f);
            break;
    }
}

}  // namespace

Canvas DrawFigure(int skin, int column) {
    const SkinLook look = LookOf(skin);
    const int family = skin / 3;
    Canvas c = Sprite();
    if (column >= PoseColumns) {
        const int deathFrame = column - PoseColumns;
        if (family == 0)
            HelmetedDeath(c, look, deathFrame);
        else if (family == 1)
            HornedDeath(c, look, deathFrame);
        else
            SnowmanDeath(c, look, deathFrame);
        RimLight(c, RimSlate);
        return c;
    }
    // Only the pose columns have a facing: a death column's quotient is no Facing.
    const Facing facing = static_cast<Facing>(column / StepsPerFacing);
    const int step = column % StepsPerFacing;
    const bool side = facing == FaceRight || facing == FaceLeft;
    if (family == 0) {
        if (side)
            HelmetedSide(c, look, facing, step);
        else
            HelmetedFront(c, look, step, facing == FaceUp);
    } else if (family == 1) {
        if (side)
            HornedSide(c, look.main, facing, step);
        else
            HornedFront(c, look.main, step, facing == FaceUp, false);
    } else {
        if (side)
            SnowmanSide(c, look, facing, step);
        else
            SnowmanFront(c, look, step, facing == FaceUp);
    }
    RimLight(c, RimSlate);
    return c;
}

Canvas DrawPlayerSheet() {
    Canvas sheet = MakeCanvas(PlayerColumns * CellPitch, SkinCount * CellPitch);
    for (int skin = 0; skin < SkinCount; ++skin)
        for (int column = 0; column < PlayerColumns; ++column) {
            const int x0 = column * CellPitch, y0 = skin * CellPitch;
            Stamp(sheet, DrawFigure(skin, column), x0, y0);
            for (int i = 0; i < CellPitch; ++i) {
                Plot(sheet, x0 + CellPitch - 1, y0 + i, SeparatorRed);
                Plot(sheet, x0 + i, y0 + CellPitch - 1, SeparatorRed);
            }
        }
    // 256 palette entries: the key colour and 255 others, the separator red among them.
    LimitColours(sheet, 255);
    return sheet;
}
