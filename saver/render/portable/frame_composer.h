// Whole frames of the full-screen saver, composed into a back buffer that the
// platform keeps from frame to frame and shows as it stands: the World's
// records copied from the keyed sheets, and the info panel's picture blended
// over them. Only what the last frame drew is cleared (where its sprites and
// its panel were), so the back buffer must hold nothing but this composer's
// frames.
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

// Composes from now on into `back`, which is black throughout (a new buffer),
// and forgets the last frame. False when the composer's tables cannot be had;
// then there is nothing to compose into until the next call.
bool BeginComposing(const PixelGrid& back);

// One whole frame into the back buffer: the last frame's drawing cleared,
// walls, bombs, flames and players of the World from `sheets` (each list from
// its head, later drawing covering earlier), and `panelPicture` blended over
// them with its top-left at (panelX, panelY). A missing sheet or picture
// leaves its part undrawn.
void ComposeFrame(const SpriteSheetPixels& sheets, const PixelGrid& panelPicture, int32_t panelX,
                  int32_t panelY);

// Frees the composer's tables and lets go of the back buffer.
void EndComposing();
