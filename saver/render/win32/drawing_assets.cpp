#include "render/win32/drawing_assets.h"

#include <new>

#include "render/win32/frame_renderer.h"
#include "resources/win32/resource_ids.h"
#include "shell/win32/host_library.h"

DrawingAssetSet DrawingAssets;

namespace {

HFONT CreateSaverFont(int height, int weight) {
    return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, nullptr);
}

HBITMAP LoadSheet(int id) { return LoadBitmapA(hMainInstance, MAKEINTRESOURCEA(id)); }

// The sheet's pixels as the screen holds them, so that a copy shows exactly
// what a blit from the sheet would. The key test ignores the top byte, as a
// colour-keyed blit's does, and the byte then carries the run.
PixelGrid ReadSheetPixels(HBITMAP sheet) {
    PixelGrid read{nullptr, 0, 0};
    BITMAP description{};
    if (!sheet || !GetObjectA(sheet, sizeof description, &description)) return read;
    const int32_t width = description.bmWidth;
    const int32_t height = description.bmHeight;
    uint32_t* pixels = new (std::nothrow) uint32_t[static_cast<size_t>(width) * height];
    if (!pixels) return read;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // top-down
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, sheet, 0, height, pixels, &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height) {
        delete[] pixels;
        return read;
    }
    // Right to left, so that each pixel's run is the one after it plus itself.
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * width;
        int32_t after = 0;
        for (int32_t x = width - 1; x >= 0; --x) {
            const uint32_t colour = row[x] & 0xFFFFFF;
            int32_t run = colour != SpriteKeyColourPixel ? (after > 0 ? after + 1 : 1)
                                                         : (after < 0 ? after - 1 : -1);
            // A copy cut short by the cap reads on at the pixel where it
            // stops, whose own run is exact.
            if (run > 127) run = 127;
            if (run < -127) run = -127;
            row[x] = colour | static_cast<uint32_t>(static_cast<uint8_t>(run)) << 24;
            after = run;
        }
    }
    read = PixelGrid{pixels, width, height};
    return read;
}

void Release(PixelGrid& sheet) {
    delete[] sheet.pixels;
    sheet = PixelGrid{nullptr, 0, 0};
}

template <typename Handle>
void Release(Handle& handle) {
    if (handle) DeleteObject(handle);
    handle = nullptr;
}

}  // namespace

void LoadDrawingAssets(BOOL previewMode) {
    if (previewMode) {
        DrawingAssets.PreviewPicture = LoadSheet(IDB_PREVIEW_PICTURE);
        BITMAP picture{};
        if (DrawingAssets.PreviewPicture &&
            GetObjectA(DrawingAssets.PreviewPicture, sizeof picture, &picture)) {
            DrawingAssets.previewWidth = picture.bmWidth;
            DrawingAssets.previewHeight = picture.bmHeight;
        }
        return;
    }
    DrawingAssets.LargeBoldFont = CreateSaverFont(16, FW_BOLD);
    DrawingAssets.SmallFont = CreateSaverFont(14, FW_NORMAL);
    DrawingAssets.SmallBoldFont = CreateSaverFont(14, FW_BOLD);
    DrawingAssets.PlayerSheet = LoadSheet(IDB_PLAYER_SHEET);
    DrawingAssets.FlameSheet = LoadSheet(IDB_FLAME_SHEET);
    DrawingAssets.WallSheet = LoadSheet(IDB_WALL_SHEET);
    DrawingAssets.BombSheet = LoadSheet(IDB_BOMB_SHEET);
    DrawingAssets.IconStrip = LoadSheet(IDB_ICON_STRIP);
    DrawingAssets.PlayerPixels = ReadSheetPixels(DrawingAssets.PlayerSheet);
    DrawingAssets.FlamePixels = ReadSheetPixels(DrawingAssets.FlameSheet);
    DrawingAssets.WallPixels = ReadSheetPixels(DrawingAssets.WallSheet);
    DrawingAssets.BombPixels = ReadSheetPixels(DrawingAssets.BombSheet);
}

void FreeDrawingAssets() {
    Release(DrawingAssets.PreviewPicture);
    Release(DrawingAssets.PlayerSheet);
    Release(DrawingAssets.FlameSheet);
    Release(DrawingAssets.WallSheet);
    Release(DrawingAssets.BombSheet);
    Release(DrawingAssets.IconStrip);
    Release(DrawingAssets.LargeBoldFont);
    Release(DrawingAssets.SmallFont);
    Release(DrawingAssets.SmallBoldFont);
    DrawingAssets.previewWidth = 0;
    DrawingAssets.previewHeight = 0;
    Release(DrawingAssets.PlayerPixels);
    Release(DrawingAssets.FlamePixels);
    Release(DrawingAssets.WallPixels);
    Release(DrawingAssets.BombPixels);
    ReleaseFrameSurfaces();
}
