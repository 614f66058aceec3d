// Frames of the full-screen saver, composed into a back buffer that the
// platform keeps from frame to frame: the World's records copied from the
// keyed sheets, and the info panel's picture blended over them. Each frame
// tells where it differs from the last one, so that only that much is
// composed and shown; the back buffer holds every pixel of the frame all the
// same, and must hold nothing but this composer's frames.
#pragma once
#include <cstdint>

#include "render/portable/pixel_grid.h"

// The four keyed sheets of the World's records, run-marked (keyed_sheet.h).
struct SpriteSheetPixels {
    PixelGrid player;  // 9 skins x 20 columns of 24 x 24 cells
    PixelGrid bomb;    // 3 frames of 16 x 16
    PixelGrid wall;    // 9 frames of 16 x 16
    PixelGrid flame;   // 28 frames of 16 x 16
};

// Where a frame differs from the last one: at most MostDamageRects disjoint
// rectangles within the frame, ordered by their tops and then their lefts,
// or none when nothing changed. Scattered change is gathered into
// larger rectangles, so more pixels than changed may be in them.
constexpr int32_t MostDamageRects = 1024;
struct FrameDamage {
    int32_t count;
    PixelRect rects[MostDamageRects];
};

// Composes from now on into `back`, which is black throughout (a new buffer),
// and forgets the last frame, so the next one is damaged whole. `rectCost`
// is what showing one more rectangle costs the platform, as the number of
// pixels it copies in that time: damage is cut into the rectangles that cost
// least, and it is the whole frame where that costs less. Call it again
// when the sheets change. False when the composer's tables cannot be had; then
// there is nothing to compose into until the next call.
bool BeginComposing(const PixelGrid& back, int64_t rectCost);

// One frame into the back buffer, as if drawn whole on black: walls, bombs,
// flames and players of the World from `sheets` (each list from its head,
// later drawing covering earlier), and `panelPicture` blended over them with
// its top-left at (panelX, panelY). A missing sheet or picture leaves its
// part undrawn. The sheets are the ones of the last frame; the picture is the
// last frame's too unless `panelRedrawn`. `damage` receives where the back
// buffer changed.
void ComposeFrame(const SpriteSheetPixels& sheets, const PixelGrid& panelPicture, int32_t panelX,
                  int32_t panelY, bool panelRedrawn, FrameDamage& damage);

// Frees the composer's tables and lets go of the back buffer.
void EndComposing();
