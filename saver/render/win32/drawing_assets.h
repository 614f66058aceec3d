// The sheets, the preview picture and the three fonts everything on screen is
// drawn from. One process-wide set owned by the saver window.
#pragma once
#include <windows.h>

#include <cstdint>

// Pixels as 0x00RRGGBB, rows from the top. The keyed sheets are read out once
// at load: the frame copies every sprite from them itself, since a
// colour-keyed blit per record is far too slow for thousands of records
// (under Wine about 0.2 ms each). In a sheet the top byte of each pixel, as a
// signed byte, is the run that starts there and goes on to the right within
// its row: n > 0 opaque pixels or -n key pixels, at most 127 of either, so
// that a copy moves whole runs and reads colour and run in one load.
struct PixelGrid {
    uint32_t* pixels;  // null when missing
    int32_t width, height;
};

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
    // Full-screen mode: the four keyed sheets read out at load.
    PixelGrid PlayerPixels;
    PixelGrid BombPixels;
    PixelGrid WallPixels;
    PixelGrid FlamePixels;
};

extern DrawingAssetSet DrawingAssets;

constexpr COLORREF SpriteKeyColour = RGB(255, 0, 255);
// The same colour as PixelGrid pixels hold it (0x00RRGGBB).
constexpr uint32_t SpriteKeyColourPixel = 0xFF00FF;

// Preview mode loads the preview picture alone; full screen the fonts and sheets.
void LoadDrawingAssets(BOOL previewMode);
// Deletes every handle and pixel array that exists, and the frame renderer's
// kept surfaces, and leaves the set empty.
void FreeDrawingAssets();
