// The player sheet: nine skins in three families (helmeted figures, horned
// creatures, snowmen), twelve walking poses and eight death frames each.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace {

constexpr int S = SpriteSize;
constexpr float Mirror = 23.0f;  // x' = Mirror - x flips a pose about the sprite's middle

enum Facing { FaceDown = 0, FaceRight = 1, FaceLeft = 2, FaceUp = 3 };

struct SkinLook {
  Ramp main;    // helmet, horned body, snowman hat
  Ramp accent;  // gloves and boots, feet, scarf
  int hat;      // snowmen: 0 top hat, 1 bobble cap, 2 pointed cap
};

const Ramp SuitRamp{{40, 44, 70}, {150, 156, 185}, {210, 214, 230}, {245, 246, 252}, {255, 255, 255}};
const Ramp FaceRamp{{90, 45, 40}, {214, 140, 110}, {246, 190, 150}, {255, 222, 190}, {255, 240, 220}};
const Ramp GoldRamp = MakeRamp({240, 190, 40});
const Ramp IvoryRamp{{80, 60, 50}, {180, 160, 130}, {232, 220, 190}, {252, 248, 232}, {255, 255, 245}};
const Ramp CreamRamp{{90, 70, 50}, {210, 180, 130}, {245, 225, 170}, {255, 245, 210}, {255, 252, 235}};
const Ramp EyeRamp{{30, 20, 40}, {190, 196, 215}, {240, 242, 250}, {255, 255, 255}, {255, 255, 255}};
const Ramp SnowRamp{{50, 60, 105}, {150, 172, 215}, {212, 226, 246}, {246, 250, 255}, {255, 255, 255}};
const Ramp WaterRamp{{25, 50, 110}, {55, 105, 190}, {105, 165, 235}, {175, 215, 250}, {230, 245, 255}};
const Ramp CarrotRamp = MakeRamp({245, 125, 30});
const Ramp CoalRamp{{12, 10, 18}, {30, 28, 38}, {55, 52, 66}, {95, 92, 110}, {140, 140, 155}};
const Ramp BootRamp = MakeRamp({120, 72, 44});
const Ramp StickRamp = MakeRamp({140, 90, 50});
const Ramp HotRedRamp = MakeRamp({225, 35, 30});
const Ramp SmokeRamp{{38, 36, 44}, {80, 78, 90}, {122, 120, 132}, {168, 166, 178}, {205, 204, 212}};
const Ramp FaintSmokeRamp{{26, 25, 30}, {54, 53, 62}, {80, 79, 90}, {108, 107, 118}, {130, 129, 140}};
const Ramp EarthRamp = MakeRamp({156, 120, 88});
const Ramp SoilRamp = MakeRamp({170, 124, 84});
const Rgb Ink{24, 14, 30};
const Rgb RimSlate{128, 138, 178};
const Rgb MouthRed{150, 30, 40};
const Rgb Blush{240, 140, 140};
const Rgb HoleDark{22, 14, 12};
const Rgb FireColors[5] = {{140, 20, 12}, {222, 52, 22}, {250, 134, 24}, {255, 212, 56}, {255, 250, 196}};

SkinLook LookOf(int skin) {
  static const Rgb mains[SkinCount] = {{56, 108, 232}, {222, 48, 48},  {236, 188, 36},
                                       {150, 72, 204}, {64, 178, 64},  {240, 128, 28},
                                       {52, 50, 62},   {40, 110, 225}, {60, 170, 70}};
  static const Rgb accents[SkinCount] = {{236, 60, 60},  {60, 110, 230}, {70, 160, 70},
                                         {98, 44, 140},  {36, 120, 40},  {168, 80, 20},
                                         {220, 40, 52},  {250, 200, 40}, {232, 56, 56}};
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

void BallClipped(Canvas& c, const Mask& clip, float cx, float cy, float rx, float ry, const Ramp& ramp) {
  PaintSphere(c, Intersect(EllipseMask(S, S, cx, cy, rx, ry), clip), ramp, cx, cy, rx, ry);
}

// A strip only two or three pixels thick: shaded top to bottom, no outline of its own.
void Band(Canvas& c, const Mask& mask, const Ramp& ramp) { PaintEdgeLit(c, mask, ramp, false); }

void Shape(Canvas& c, const std::vector<float>& xy, const Ramp& ramp) { PaintEdgeLit(c, PolygonMask(S, S, xy), ramp); }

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
  const float leftY = 19.9f + (s > 0 ? 0.4f : -1.6f) * std::abs(s), rightY = 19.9f + (s < 0 ? 0.4f : -1.6f) * std::abs(s);
  const float leftR = 2.8f + 0.25f * s, rightR = 2.8f - 0.25f * s;
  const bool leftFirst = back ? s < 0 : s > 0;
  auto foot = [&](bool left) {
    if (left) Boot(c, 7.6f, back ? rightY : leftY, back ? rightR : leftR, 1.8f, look.accent);
    else Boot(c, 15.4f, back ? leftY : rightY, back ? leftR : rightR, 1.8f, look.accent);
  };
  foot(!leftFirst);
  foot(leftFirst);
  Ball(c, 11.5f, 16.0f, 5.2f, 3.8f, SuitRamp);
  const Mask torso = EllipseMask(S, S, 11.5f, 16.0f, 5.2f, 3.8f);
  PaintFlat(c, Intersect(RectMask(S, S, 7, 17, 15, 17), Subtract(torso, RectMask(S, S, 0, 0, 22, 16))), look.main.dark);
  if (!back) Plot(c, 11, 17, GoldRamp.light);
  // Arms swing against the legs.
  const float handL = 15.6f - 1.0f * s * (back ? -1 : 1), handR = 15.6f + 1.0f * s * (back ? -1 : 1);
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
  const float nearFoot = s == 0 ? 12.8f : 11.2f + 4.2f * s, farFoot = s == 0 ? 9.8f : 11.2f - 4.2f * s;
  const float hand = s == 0 ? 12.2f : 11.0f - 3.4f * s;
  // Plain strokes for the legs: outlines on limbs this short only muddle them.
  Band(c, CapsuleMask(S, S, Fx(f, 10.4f), 17.4f, Fx(f, farFoot), 19.6f, 1.1f), farLeg);
  Boot(c, Fx(f, farFoot + 0.8f), 20.2f, 2.6f, 1.5f, farBoot);
  Band(c, CapsuleMask(S, S, Fx(f, 11.6f), 17.4f, Fx(f, nearFoot), 19.6f, 1.1f), SuitRamp);
  Boot(c, Fx(f, nearFoot + 0.8f), 20.2f, 2.7f, 1.5f, look.accent);
  // One plain torso in the suit's colour.
  Ball(c, Fx(f, 11.2f), 15.8f, 3.8f, 3.0f, SuitRamp);
  Ball(c, Fx(f, 11.5f), 8.6f, 8.0f, 7.0f, look.main);
  const Mask helmet = EllipseMask(S, S, Fx(f, 11.5f), 8.6f, 8.0f, 7.0f);
  BallClipped(c, helmet, Fx(f, 15.6f), 10.2f, 4.3f, 4.1f, FaceRamp);
  const int eye = f == FaceRight ? 16 : 6;
  Plot(c, eye, 9, Ink);
  Plot(c, eye, 10, Ink);
  Plot(c, f == FaceRight ? 14 : 8, 11, Blush);
  Plot(c, f == FaceRight ? 17 : 5, 12, MouthRed);
  PaintFlat(c, RectMask(S, S, f == FaceRight ? 9 : 12, 3, f == FaceRight ? 10 : 13, 5), look.main.light);
  Ball(c, Fx(f, 10.5f), 2.4f, 1.6f, 1.3f, GoldRamp);
  // The near arm: a sleeve stroke and the glove, swinging against the near leg.
  Band(c, CapsuleMask(S, S, Fx(f, 11.2f), 14.6f, Fx(f, hand), 16.0f, 0.9f), farLeg);
  Boot(c, Fx(f, hand), 16.4f, 1.8f, 1.8f, look.accent);
}

// ---------------------------------------------------------------- horned

void HornedFront(Canvas& c, const Ramp& body, int step, bool back, bool hurt) {
  const float s = StepSign(step);
  const Ramp feet = MakeRamp(body.dark);
  Ball(c, 7.4f, 20.7f + 0.5f * s * (back ? -1 : 1), 2.9f, 1.8f, feet);
  Ball(c, 15.6f, 20.7f - 0.5f * s * (back ? -1 : 1), 2.9f, 1.8f, feet);
  Ball(c, 3.6f, 14.6f - 0.8f * s, 1.9f, 1.9f, body);
  Ball(c, 19.4f, 14.6f + 0.8f * s, 1.9f, 1.9f, body);
  // Horns sweep up and out from the crown.
  const std::vector<float> horn = {4.2f, 8.6f, 8.9f, 6.4f, 6.2f, 3.8f, 3.3f, 0.2f, 3.1f, 4.6f};
  Shape(c, horn, IvoryRamp);
  Shape(c, FlipX(FaceLeft, horn), IvoryRamp);
  Ball(c, 11.5f, 13.3f, 8.2f, 7.6f, body);
  if (back) {
    for (int i = 0; i < 3; ++i)
      Shape(c, {10.3f, 9.5f + 3.2f * i, 12.7f, 9.5f + 3.2f * i, 11.5f, 7.6f + 3.2f * i}, MakeRamp(body.dark));
    Ball(c, 11.5f, 19.0f, 1.8f, 1.6f, MakeRamp(body.dark));
    return;
  }
  BallClipped(c, EllipseMask(S, S, 11.5f, 13.3f, 8.2f, 7.6f), 11.5f, 17.6f, 4.6f, 3.2f, CreamRamp);
  if (hurt) {
    // Crossed-out eyes.
    for (int cx : {8, 14})
      for (int d = -1; d <= 1; ++d) {
        Plot(c, cx + d, 11 + d, Ink);
        Plot(c, cx + d, 11 - d, Ink);
      }
    PaintFlat(c, RectMask(S, S, 10, 15, 13, 16), MouthRed);
    Plot(c, 10, 15, Ink);
    Plot(c, 13, 15, Ink);
    return;
  }
  // Big white eyes looking inwards under angry brows, and a fanged grin.
  for (int side = 0; side < 2; ++side) {
    const int x0 = side == 0 ? 7 : 13, pupil = side == 0 ? 9 : 13;
    PaintFlat(c, RectMask(S, S, x0, 9, x0 + 2, 12), EyeRamp.light);
    PaintFlat(c, RectMask(S, S, x0, 12, x0 + 2, 12), EyeRamp.dark);
    Plot(c, pupil, 10, Ink);
    Plot(c, pupil, 11, Ink);
  }
  for (int i = 0; i < 4; ++i) {
    const int x = 6 + i, y = i < 2 ? 7 : 8;
    Plot(c, x, y, body.outline);
    Plot(c, 22 - x, y, body.outline);
  }
  PaintFlat(c, RectMask(S, S, 9, 14, 14, 14), Ink);
  Plot(c, 8, 13, Ink);
  Plot(c, 15, 13, Ink);
  Plot(c, 10, 15, EyeRamp.light);
  Plot(c, 13, 15, EyeRamp.light);
}

void HornedSide(Canvas& c, const Ramp& body, Facing f, int step) {
  const float s = StepSign(step);
  const Ramp feet = MakeRamp(body.dark);
  const Ramp farFeet = MakeRamp(feet.dark);
  const Ramp farHorn{IvoryRamp.outline, {140, 124, 100}, IvoryRamp.dark, IvoryRamp.mid, IvoryRamp.mid};
  Ball(c, Fx(f, 11.5f - 3.3f * s), 20.5f, 2.7f, 1.8f, farFeet);
  Shape(c, FlipX(f, {2.6f, 15.2f, 0.4f, 10.8f, 5.2f, 17.8f}), body);
  Shape(c, FlipX(f, {6.9f, 7.4f, 11.4f, 6.8f, 11.8f, 4.0f, 11.0f, 0.2f, 9.0f, 3.0f, 7.4f, 4.4f}), farHorn);
  Ball(c, Fx(f, 11.0f), 13.3f, 7.8f, 7.6f, body);
  Shape(c, FlipX(f, {10.4f, 7.6f, 15.2f, 7.0f, 15.8f, 4.0f, 15.0f, 0.2f, 12.8f, 3.0f, 11.2f, 4.4f}), IvoryRamp);
  BallClipped(c, EllipseMask(S, S, Fx(f, 11.0f), 13.3f, 7.8f, 7.6f), Fx(f, 14.2f), 16.4f, 3.6f, 3.4f, CreamRamp);
  const int ex = f == FaceRight ? 14 : 6;
  PaintFlat(c, RectMask(S, S, ex, 9, ex + 2, 12), EyeRamp.light);
  PaintFlat(c, RectMask(S, S, ex, 12, ex + 2, 12), EyeRamp.dark);
  const int px = f == FaceRight ? 16 : 6;
  Plot(c, px, 10, Ink);
  Plot(c, px, 11, Ink);
  for (int x : {13, 14, 15, 16}) Plot(c, f == FaceRight ? x : 22 - x, x < 15 ? 7 : 8, body.outline);
  for (int x : {15, 16, 17}) Plot(c, f == FaceRight ? x : 22 - x, 14, Ink);
  Plot(c, f == FaceRight ? 16 : 6, 15, EyeRamp.light);
  Ball(c, Fx(f, 11.5f + 3.3f * s), 20.7f, 2.9f, 1.8f, feet);
  // The near claw shows in front of or behind the body as it swings.
  if (s != 0) Ball(c, Fx(f, s < 0 ? 18.4f : 3.4f), 15.2f, 1.9f, 1.9f, body);
}

// ---------------------------------------------------------------- snowmen

void SnowHat(Canvas& c, const SkinLook& look, float cx, float top, Facing f) {
  const float lean = (f == FaceRight) ? 0.6f : (f == FaceLeft ? -0.6f : 0.0f);
  switch (look.hat) {
    case 0: {  // top hat with a red band
      const int x = static_cast<int>(std::lround(cx - 11.5f));
      PaintEdgeLit(c, RectMask(S, S, 8 + x, static_cast<int>(top) - 4, 15 + x, static_cast<int>(top)), look.main);
      PaintFlat(c, RectMask(S, S, 9 + x, static_cast<int>(top) - 1, 14 + x, static_cast<int>(top) - 1), look.accent.mid);
      Band(c, RectMask(S, S, 6 + x, static_cast<int>(top) + 1, 17 + x, static_cast<int>(top) + 2), look.main);
      break;
    }
    case 1: {  // bobble cap with a turned-up cuff
      const Mask dome = Intersect(EllipseMask(S, S, cx, top + 2.4f, 5.3f, 5.6f), RectMask(S, S, 0, 0, 22, static_cast<int>(top) + 2));
      PaintSphere(c, dome, look.main, cx, top + 2.4f, 5.3f, 5.6f);
      Band(c, RectMask(S, S, static_cast<int>(cx - 5.5f), static_cast<int>(top) + 2, static_cast<int>(cx + 5.0f),
                       static_cast<int>(top) + 3),
           look.accent);
      Ball(c, cx + lean, top - 3.0f, 2.0f, 1.9f, SnowRamp);
      break;
    }
    default: {  // an upturned pail
      PaintEdgeLit(c, PolygonMask(S, S, {cx - 5.4f, top + 3.2f, cx + 5.4f, top + 3.2f, cx + 3.9f, top - 3.4f, cx - 3.9f, top - 3.4f}),
                   look.main);
      PaintFlat(c, RectMask(S, S, static_cast<int>(cx - 4.0f), static_cast<int>(top) - 2, static_cast<int>(cx + 2.8f),
                            static_cast<int>(top) - 2),
                look.main.dark);
      Band(c, RectMask(S, S, static_cast<int>(cx - 5.5f), static_cast<int>(top) + 2, static_cast<int>(cx + 5.0f),
                       static_cast<int>(top) + 3),
           MakeRamp(look.main.light));
      Stick(c, cx + 4.6f * (f == FaceLeft ? -1.0f : 1.0f), top - 0.5f, cx + 6.0f * (f == FaceLeft ? -1.0f : 1.0f), top + 2.5f,
            GoldRamp.dark);
      break;
    }
  }
}

void SnowmanFront(Canvas& c, const SkinLook& look, int step, bool back) {
  const float s = StepSign(step);
  const float sway = back ? -0.7f * s : 0.7f * s;
  Ball(c, 8.4f, 21.0f + 0.4f * s, 2.5f, 1.6f, BootRamp);
  Ball(c, 14.6f, 21.0f - 0.4f * s, 2.5f, 1.6f, BootRamp);
  // Stick arms wave against the step.
  const float armL = 10.6f - 2.2f * s, armR = 10.6f + 2.2f * s;
  Stick(c, 6.0f, 14.6f, 1.6f, armL, StickRamp.mid);
  Stick(c, 2.4f, armL + 0.3f, 1.0f, armL - 1.6f, StickRamp.mid);
  Stick(c, 17.0f, 14.6f, 21.4f, armR, StickRamp.mid);
  Stick(c, 20.6f, armR + 0.3f, 22.0f, armR - 1.6f, StickRamp.mid);
  Ball(c, 11.5f, 16.2f, 6.2f, 5.6f, SnowRamp);
  Ball(c, 11.5f + sway, 9.2f, 4.7f, 4.3f, SnowRamp);
  const int hx = static_cast<int>(std::lround(sway));
  Band(c, RectMask(S, S, 7 + hx, 12, 16 + hx, 13), look.accent);
  if (back) {
    Band(c, RectMask(S, S, 13 + hx, 13, 14 + hx, 16), look.accent);
  } else {
    Band(c, RectMask(S, S, 13 + hx, 14, 15 + hx, 17), look.accent);
    Plot(c, 10 + hx, 8, Ink);
    Plot(c, 13 + hx, 8, Ink);
    Plot(c, 10 + hx, 9, CoalRamp.mid);
    Plot(c, 13 + hx, 9, CoalRamp.mid);
    Plot(c, 11 + hx, 10, CarrotRamp.light);
    Plot(c, 12 + hx, 10, CarrotRamp.mid);
    Plot(c, 12 + hx, 11, CarrotRamp.dark);
    Plot(c, 11, 15, Ink);
    Plot(c, 11, 18, Ink);
  }
  SnowHat(c, look, 11.5f + sway, 4.8f, FaceDown);
}

void SnowmanSide(Canvas& c, const SkinLook& look, Facing f, int step) {
  const float s = StepSign(step);
  Ball(c, Fx(f, 11.5f - 3.0f * s), 20.8f, 2.4f, 1.6f, MakeRamp(BootRamp.dark));
  // Far arm behind the body, scarf end trailing behind.
  Stick(c, Fx(f, 10.0f), 14.0f, Fx(f, 10.0f + 4.5f * s), 11.0f, StickRamp.dark);
  Ball(c, Fx(f, 11.3f), 16.2f, 5.9f, 5.6f, SnowRamp);
  Ball(c, Fx(f, 12.0f), 9.2f, 4.5f, 4.3f, SnowRamp);
  Band(c, PolygonMask(S, S, FlipX(f, {7.2f, 11.8f, 16.6f, 11.8f, 16.6f, 13.8f, 8.0f, 13.8f, 3.6f, 16.4f, 3.2f, 14.2f})),
       look.accent);
  Plot(c, f == FaceRight ? 14 : 8, 8, Ink);
  Plot(c, f == FaceRight ? 14 : 8, 9, CoalRamp.mid);
  Band(c, PolygonMask(S, S, FlipX(f, {15.8f, 8.9f, 21.2f, 10.3f, 15.8f, 11.5f})), CarrotRamp);
  Ball(c, Fx(f, 11.5f + 3.0f * s), 21.0f, 2.5f, 1.6f, BootRamp);
  Stick(c, Fx(f, 11.5f - 1.8f * s), 14.6f, Fx(f, 11.5f - 7.6f * s), 11.6f, StickRamp.mid);
  if (s != 0) Stick(c, Fx(f, 11.5f - 6.6f * s), 12.0f, Fx(f, 11.5f - 7.2f * s), 9.8f, StickRamp.mid);
  if (s == 0) Stick(c, Fx(f, 12.5f), 15.0f, Fx(f, 16.0f), 17.5f, StickRamp.mid);
  SnowHat(c, look, Fx(f, 11.8f), 4.8f, f);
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
    if (luma > 190) hot = FireColors[4];
    else if (luma > 130) hot = FireColors[3];
    else if (luma > 70) hot = FireColors[2];
    else if (luma > 35) hot = FireColors[1];
    c.color[i] = hot;
  }
}

// A ragged ball of fire; heat 1 is white-hot through the middle, lower values leave it red.
void Fireball(Canvas& c, float cx, float cy, float r, float heat, int seed, float holes = 0.0f) {
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float angle = std::atan2(dy, dx);
      const float edge = r * (1.0f + 0.15f * std::sin(5.0f * angle + seed) + 0.09f * std::sin(11.0f * angle + 2.0f * seed));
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
      if (IsOpaque(puff, x, y) && !(thin > 0 && ((x + y) % 2 == 0 || Hash01(x, y, seed) < thin)))
        Plot(c, x, y, puff.color[static_cast<size_t>(y) * S + x]);
}

void Crater(Canvas& c, bool embers, int seed) {
  PaintEdgeLit(c, EllipseMask(S, S, 11.5f, 19.6f, 9.6f, 3.4f), EarthRamp);
  PaintFlat(c, EllipseMask(S, S, 11.5f, 19.9f, 6.4f, 1.9f), HoleDark);
  PaintFlat(c, Subtract(EllipseMask(S, S, 11.5f, 19.9f, 6.4f, 1.9f), EllipseMask(S, S, 11.5f, 19.4f, 6.4f, 1.9f)),
            EarthRamp.light);
  if (embers)
    for (int x = 7; x <= 16; ++x)
      if (Hash01(x, 20, seed) < 0.35f) Plot(c, x, 20, Hash01(x, 21, seed) < 0.5f ? FireColors[1] : FireColors[2]);
}

void HelmetedDeath(Canvas& c, const SkinLook& look, int frame) {
  switch (frame) {
    case 0:  // struck: the figure flares up
      HelmetedFront(c, look, 0, false);
      HeatUp(c, 110);
      break;
    case 1:
      HelmetedFront(c, look, 0, false);
      HeatUp(c, 0);
      Fireball(c, 11.5f, 13.0f, 6.0f, 1.1f, 1);
      break;
    case 2:
      Fireball(c, 11.5f, 11.8f, 10.0f, 1.0f, 2);
      break;
    case 3:
      Crater(c, true, 3);
      Fireball(c, 11.5f, 10.8f, 10.6f, 0.8f, 3);
      Plot(c, 1, 2, look.main.mid);
      Plot(c, 2, 2, look.main.dark);
      Plot(c, 20, 4, look.main.mid);
      Plot(c, 21, 1, look.main.light);
      break;
    case 4:
      Crater(c, true, 4);
      Fireball(c, 11.5f, 10.0f, 9.4f, 0.5f, 4, 0.55f);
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
      Puff(c, 12.5f, 4.0f, 3.0f, FaintSmokeRamp, 0.25f, 11);
      Puff(c, 10.0f, 11.0f, 2.0f, FaintSmokeRamp, 0.3f, 12);
      break;
  }
}

// A hole in the ground with a figure sunk `depth` pixels into it.
void Sinking(Canvas& c, const Canvas& figure, int depth, float holeRx) {
  const float holeY = 19.6f;
  PaintEdgeLit(c, EllipseMask(S, S, 11.5f, holeY + 0.2f, holeRx + 2.6f, 3.6f), SoilRamp);
  PaintFlat(c, EllipseMask(S, S, 11.5f, holeY - 0.3f, holeRx, 1.9f), HoleDark);
  PaintFlat(c, Subtract(EllipseMask(S, S, 11.5f, holeY - 0.3f, holeRx, 1.9f), EllipseMask(S, S, 11.5f, holeY - 1.0f, holeRx, 1.9f)),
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

void HornedDeath(Canvas& c, const SkinLook& look, int frame) {
  const Ramp halfRed{Mix(look.main.outline, HotRedRamp.outline, 0.5f), Mix(look.main.dark, HotRedRamp.dark, 0.5f),
                     Mix(look.main.mid, HotRedRamp.mid, 0.5f), Mix(look.main.light, HotRedRamp.light, 0.5f),
                     Mix(look.main.shine, HotRedRamp.shine, 0.5f)};
  Canvas red = Sprite();
  HornedFront(red, HotRedRamp, 0, false, true);
  switch (frame) {
    case 0:
      HornedFront(c, halfRed, 0, false, true);
      break;
    case 1:
      Stamp(c, red, 0, 0);
      break;
    default: {
      // Down it goes, until only the horn tips show over a closing hole.
      static const int depths[] = {3, 6, 9, 12, 15, 18};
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
  const float cx = 11.5f, cy = 19.2f;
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

void SnowmanDeath(Canvas& c, const SkinLook& look, int frame) {
  switch (frame) {
    case 0: {  // sweating and sad
      Puddle(c, 7.0f, 1.8f, 0, 0, 0);
      SnowmanFront(c, look, 0, false);
      Plot(c, 10, 8, Ink);
      Plot(c, 13, 8, Ink);
      Plot(c, 10, 9, SnowRamp.mid);
      Plot(c, 13, 9, SnowRamp.mid);
      Plot(c, 9, 7, Ink);
      Plot(c, 14, 7, Ink);
      Plot(c, 5, 15, WaterRamp.light);
      Plot(c, 5, 16, WaterRamp.mid);
      Plot(c, 17, 17, WaterRamp.light);
      Plot(c, 17, 18, WaterRamp.mid);
      break;
    }
    case 1: {  // the head sags into the body
      Puddle(c, 8.6f, 2.4f, 0, 0, 0);
      Ball(c, 11.5f, 16.6f, 6.8f, 4.9f, SnowRamp);
      Ball(c, 11.5f, 11.6f, 4.6f, 3.4f, SnowRamp);
      Plot(c, 10, 11, Ink);
      Plot(c, 13, 11, Ink);
      Plot(c, 11, 12, CarrotRamp.light);
      Plot(c, 12, 12, CarrotRamp.dark);
      Plot(c, 11, 15, Ink);
      Plot(c, 11, 18, Ink);
      Canvas hat = Sprite();
      SnowHat(hat, look, 11.5f, 4.8f, FaceDown);
      Stamp(c, hat, 2, 4);
      break;
    }
    case 2: {  // one slumped lump; the hat has fallen off behind it
      FallenHat(c, look, 17, 17);
      Puddle(c, 9.8f, 2.8f, 0, 0, 0);
      Ball(c, 11.0f, 16.8f, 7.0f, 4.4f, SnowRamp);
      Ball(c, 10.0f, 13.6f, 3.6f, 2.6f, SnowRamp);
      Plot(c, 8, 14, Ink);
      Plot(c, 11, 14, Ink);
      Plot(c, 9, 15, CarrotRamp.light);
      Plot(c, 10, 15, CarrotRamp.dark);
      break;
    }
    case 3:
      FallenHat(c, look, 17, 18);
      Puddle(c, 10.6f, 3.2f, 0, 0, 0);
      Ball(c, 11.0f, 18.4f, 7.2f, 2.8f, SnowRamp);
      Leftovers(c, -1, -1);
      break;
    case 4:
      FallenHat(c, look, 17, 18);
      Puddle(c, 11.0f, 3.4f, 0, 0, 0);
      PaintSphere(c, EllipseMask(S, S, 11.0f, 19.0f, 5.6f, 1.8f), SnowRamp, 10.0f, 18.0f, 7.0f, 3.0f);
      Leftovers(c, -1, 0);
      break;
    case 5:
      FallenHat(c, look, 17, 18);
      Puddle(c, 11.0f, 3.4f, 6.0f, 1.7f, 0);
      Leftovers(c, -1, 0);
      break;
    case 6:
      FallenHat(c, look, 17, 18);
      Puddle(c, 11.2f, 3.5f, 8.4f, 2.5f, 0);
      Leftovers(c, -1, 0);
      break;
    default:
      Puddle(c, 11.2f, 3.5f, 9.6f, 2.9f, 0.3f);
      break;
  }
}

}  // namespace

Canvas DrawFigure(int skin, int column) {
  const SkinLook look = LookOf(skin);
  const int family = skin / 3;
  Canvas c = Sprite();
  const Facing facing = static_cast<Facing>(column / 3);
  const int step = column % 3;
  const bool side = facing == FaceRight || facing == FaceLeft;
  if (column >= 12) {
    if (family == 0) HelmetedDeath(c, look, column - 12);
    else if (family == 1) HornedDeath(c, look, column - 12);
    else SnowmanDeath(c, look, column - 12);
  } else if (family == 0) {
    if (side) HelmetedSide(c, look, facing, step);
    else HelmetedFront(c, look, step, facing == FaceUp);
  } else if (family == 1) {
    if (side) HornedSide(c, look.main, facing, step);
    else HornedFront(c, look.main, step, facing == FaceUp, false);
  } else {
    if (side) SnowmanSide(c, look, facing, step);
    else SnowmanFront(c, look, step, facing == FaceUp);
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
  return sheet;
}
