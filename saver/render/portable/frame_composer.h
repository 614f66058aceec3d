// Frames of the full-screen saver: the World's records copied from the keyed
// sheets, and the info panel's picture blended over them. Each frame tells
// where it differs from the last one, and only that much is composed and
// handed to the platform, in pieces small enough to stay in the cache from
// composing to showing: a frame kept whole, and read back cold, costs more
// than composing the pieces again.
//
// A FrameComposer is the one record of it, owned by the platform's frame
// (or a tool's); its parts are found in frame_sprites.h (a frame's sprites
// and those that changed), frame_damage.h (the damage and its cut) and
// sprite_filing.h (the sprites under the cells a piece draws from).
#pragma once
#include <cstdint>
#include <memory>
#include <new>

#include "render/portable/frame_damage.h"
#include "render/portable/frame_sprites.h"
#include "render/portable/panel_layout.h"
#include "render/portable/pixel_grid.h"
#include "render/portable/sprite_filing.h"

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

// The panel's picture where a frame puts it, unclipped (a panel larger than
// the frame moves while its part on the frame stays), and that part.
struct PlacedPanel {
    PixelGrid picture;  // null pixels, and no size, when there is none
    int32_t x, y;
    PixelRect onFrame;
};

// A piece's memory begins on a cache line, so that a piece's rows, whole runs
// of DamageColumns pixels wide, lie on 16 bytes as the frame's do: the
// platform's row copies run faster with both sides aligned alike (under Wine
// 12 % less time in the copies at 3840 x 2160).
constexpr std::align_val_t PieceAlignment{64};
struct PieceMemoryRelease {
    void operator()(uint32_t* pixels) const { ::operator delete[](pixels, PieceAlignment); }
};

// What the composer keeps from frame to frame, sized by the screen and the
// population and grown only when they grow. Empty until BeginComposing.
struct FrameComposer {
    int32_t width = 0, height = 0;  // of the frame, 0 when not composing
    int64_t rectCost = 1;           // in pixels, see BeginComposing
    int32_t scale = 1;              // frame pixels a side of an arena pixel
    FrameSprites sprites[2];        // this frame's and the last one's, see `current`
    int32_t current = 0;            // which of `sprites` is this frame's
    OpaqueBoxTable opaqueBoxes;     // forgotten when the sheets change
    SpriteFiling filing;            // the last frame composed's sprites
    DamagedTiles tiles;             // this frame's damage as it is found
    std::unique_ptr<DamageCutScratch> cut;
    std::unique_ptr<uint32_t[], PieceMemoryRelease> piece;  // the pixels a piece is composed in
    int32_t piecePixels = 0;
    PlacedPanel lastPanel{};
    // False until the first frame: then there is no last frame to differ from.
    bool composedBefore = false;
};

// Composes from now on frames of width x height, and forgets the last frame,
// so the next one is damaged whole. `rectCost` is what showing one more
// rectangle costs the platform, as the number of pixels it copies in that
// time: damage is cut into the rectangles that cost least, and it is the
// whole frame where that costs less. Call it again when the sheets change.
// At `scale` each arena pixel is a square of scale x scale frame pixels: the
// World's records at scale times their places, from sheets scaled alike
// (ScaledKeyedSheet); the frame's size, the damage and the panel's picture
// and place are in frame pixels.
// False when the composer's tables cannot be had, or the frame is wider or
// taller than 65,535 pixels; then there is nothing to compose until the next
// call.
bool BeginComposing(FrameComposer& composer, int32_t width, int32_t height, int64_t rectCost,
                    int32_t scale = 1);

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
void ComposeFrame(FrameComposer& composer, const SpriteSheetPixels& sheets,
                  const PixelGrid& panelPicture, int32_t panelX, int32_t panelY,
                  const PanelRedraw& panelRedrawn, const PieceShower& shower, FrameDamage& damage);

// The last frame's whole picture once more, to `shower`, for a platform that
// keeps no copy of it: the sheets and the panel's picture must be as they
// were for that frame. Nothing when no frame was composed since
// BeginComposing.
void ComposeFrameAgain(FrameComposer& composer, const PieceShower& shower);

// Frees the composer's memory; it is empty again, as before BeginComposing.
void EndComposing(FrameComposer& composer);
