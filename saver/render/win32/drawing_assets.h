// The sheets, the preview picture and the three fonts everything on screen is
// drawn from. One process-wide set owned by the saver window.
#pragma once
#include <windows.h>

#include <cstdint>

#include "render/portable/frame_sprites.h"

struct DrawingAssetSet {
    HBITMAP PlayerSheet;     // 9 skins x 20 columns of 24 x 24 cells, key magenta
    HBITMAP BombSheet;       // 3 frames of 16 x 16, key magenta
    HBITMAP IconStrip;       // 2 images of 16 x 16; loaded, never drawn
    HBITMAP WallSheet;       // 9 frames of 16 x 16, key magenta
    HBITMAP FlameSheet;      // 28 frames of 16 x 16, key magenta
    HBITMAP PreviewPicture;  // preview mode only
    HFONT LargeBoldFont;     // living counts
    HFONT SmallFont;         // death counts, status text
    HFONT SmallBoldFont;     // status highlights
    int32_t previewWidth;
    int32_t previewHeight;
    // Full-screen mode: screen pixels a side of an arena pixel, which the
    // sheets and the fonts are scaled by; 1 in preview mode.
    int32_t scale;
    // Full-screen mode: the four keyed sheets read out at load, run-marked,
    // for the frame composer to copy from.
    SpriteSheetPixels SheetPixels;
};

extern DrawingAssetSet DrawingAssets;

constexpr COLORREF SpriteKeyColour = RGB(255, 0, 255);

// The screen's display scale (display_scale.h).
int32_t ScreenDisplayScale();

// Preview mode loads the preview picture alone; full screen the fonts and
// sheets, at `scale` (the sheets' pixels made squares of scale x scale, the
// fonts' cells scale times as high). The bitmaps are the resources of the
// module `resources`.
void LoadDrawingAssets(HINSTANCE resources, BOOL previewMode, int32_t scale);
// Deletes every handle and pixel array that exists, and the frame renderer's
// kept surfaces, and leaves the set empty.
void FreeDrawingAssets();
