// Frames of the full-screen saver: the World's records copied from the keyed
// sheets, and the info panel's picture blended over them. Each frame tells
// where it differs from the last one, and only that much is composed and
// handed to the platform, in pieces small enough to stay in the cache from
// composing to showing: a frame kept whole, and read back cold, costs more
// than composing the pieces again.
#pragma once
#include <cstdint>

#include "render/portable/panel_layout.h"
#include "render/portable/pixel_grid.h"

// The four keyed sheets of the World's records, run-marked (keyed_sheet.h).
struct SpriteSheetPixels {
    PixelGrid player;  // 9 skins x 20 columns of 24 x 24 cells
    PixelGrid bomb;    // 3 frames of 16 x 16
    PixelGrid wall;    // 9 frames of 16 x 16
    PixelGrid flame;   // 28 frames of 16 x 16
};

// Where a frame differs from the last one: at most MostDamageRects disjoint
// rectangles within the frame, roughly from the top down, or none when
// nothing changed. Scattered change is gathered into larger rectangles, so
// more pixels than changed may be in them. The limit is above the
// rectangles of the default population's first seconds at 3840 x 2160
// (about 1,100 of them, 10 % of the screen, where 1,024 had sent every such
// frame whole); the cost of the rectangles sends a busier frame whole first.
constexpr int32_t MostDamageRects = 4096;
struct FrameDamage {
    int32_t count;
    PixelRect rects[MostDamageRects];
};

// Where a frame's pixels go: the composer hands over the frame piece by
// piece, each `piece` holding the frame's pixels of its rectangle with its
// top-left at (left, top) of the frame, and reuses the memory once `show`
// returns. The pieces of one frame do not overlap.
struct PieceShower {
    void (*show)(void* target, const PixelGrid& piece, int32_t left, int32_t top);
    void* target;
};

// A shower that keeps the frame whole: `target` is the PixelGrid of the
// frame's size that each piece is copied into.
void StorePiece(void* target, const PixelGrid& piece, int32_t left, int32_t top);

// Composes from now on frames of width x height, and forgets the last frame,
// so the next one is damaged whole. `rectCost` is what showing one more
// rectangle costs the platform, as the number of pixels it copies in that
// time: damage is cut into the rectangles that cost least, and it is the
// whole frame where that costs less. Call it again when the sheets change.
// False when the composer's tables cannot be had, or the frame is wider or
// taller than 65,535 pixels; then there is nothing to compose until the next
// call.
bool BeginComposing(int32_t width, int32_t height, int64_t rectCost);

// One frame, as if drawn whole on black: walls, bombs, flames and players of
// the World from `sheets` (each list from its head, later drawing covering
// earlier), and `panelPicture` blended over them with its top-left at
// (panelX, panelY). A missing sheet or picture leaves its part undrawn. The
// sheets are the ones of the last frame; so is the picture, at the same
// place and size, except for the areas of `panelRedrawn` (from the
// picture's top-left), which were drawn anew since: another picture, size
// or place is shown anew whole. Only where the frame differs from the last
// one is composed and handed to `shower`, and `damage` receives where that
// is: each rectangle in pieces of its rows, top to bottom.
void ComposeFrame(const SpriteSheetPixels& sheets, const PixelGrid& panelPicture, int32_t panelX,
                  int32_t panelY, const PanelRedraw& panelRedrawn, const PieceShower& shower,
                  FrameDamage& damage);

// The last frame's whole picture once more, to `shower`, for a platform that
// keeps no copy of it: the sheets and the panel's picture must be as they
// were for that frame. Nothing when no frame was composed since
// BeginComposing.
void ComposeFrameAgain(const PieceShower& shower);

// Frees the composer's tables.
void EndComposing();
