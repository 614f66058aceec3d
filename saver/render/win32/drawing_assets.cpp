/*
 * Fills the one DrawingAssets set with bitmaps and fonts and empties it again. In full-screen mode
 * a keyed sheet goes from resource to HBITMAP to an array of 32-bit pixels, which is run-marked
 * and, at scales other than 1, replaced by an enlarged copy; preview mode stops after its single
 * picture. Loading releases nothing that the set already holds, so FreeDrawingAssets comes between
 * two loads.
 */
#include "render/win32/drawing_assets.h"

#include <new>

#include "render/portable/display_scale.h"
#include "render/portable/keyed_sheet.h"
#include "render/portable/panel_text.h"
#include "render/win32/frame_renderer.h"
#include "render/win32/gdi_holders.h"
#include "render/win32/pixel_surface.h"
#include "render/win32/screen_dpi.h"
#include "resources/win32/resource_ids.h"

// Static storage starts out zeroed, so the handles are null until a load fills them.
DrawingAssetSet DrawingAssets;

namespace {

HFONT CreateSaverFont(int height, int weight) {
    // A positive height is the cell height, internal leading included; a negative one would ask
    // for the character height. The null face name leaves the typeface to GDI's matching.
    return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, nullptr);
}

HBITMAP LoadSheet(HINSTANCE resources, int id) {
    return LoadBitmapA(resources, MAKEINTRESOURCEA(id));
}

// The sheet's pixels as the screen holds them, so that a copy shows exactly
// what a blit from the sheet would, run-marked for the frame composer.
PixelGrid ReadSheetPixels(HBITMAP sheet, int32_t scale) {
    // What each failure returns: a grid without pixels, which Release accepts because delete[] of
    // null does nothing.
    PixelGrid read{nullptr, 0, 0};
    BITMAP description{};
    if (!sheet || !GetObjectA(sheet, sizeof description, &description)) return read;
    const int32_t width = description.bmWidth;
    const int32_t height = description.bmHeight;
    uint32_t* pixels = new (std::nothrow) uint32_t[static_cast<size_t>(width) * height];
    if (!pixels) return read;
    BITMAPINFO format = PixelGridFormat(width, height);
    // Stays 0 when no screen DC is had, so that case ends in the same cleanup as a failed read.
    int rows = 0;
    {
        WindowDC screen(nullptr);
        if (screen.valid())
            rows = GetDIBits(screen.get(), sheet, 0, height, pixels, &format, DIB_RGB_COLORS);
    }
    // GetDIBits returns the scan lines it copied; a partly filled array is dropped.
    if (rows != height) {
        delete[] pixels;
        return read;
    }
    read = PixelGrid{pixels, width, height};
    EncodeKeyRuns(read);
    if (scale == 1) return read;
    const PixelGrid scaled = ScaledKeyedSheet(read, scale);
    // The scaled grid has an array of its own, so the unscaled one ends here. At scale 2 a 16 x 16
    // frame takes up 32 x 32 pixels.
    delete[] pixels;
    return scaled;
}

// Being no template, this overload wins over the one below for a PixelGrid, whose array comes from
// new[] and is no GDI object.
void Release(PixelGrid& sheet) {
    delete[] sheet.pixels;
    sheet = PixelGrid{nullptr, 0, 0};
}

// For bitmaps and fonts alike. Null handles are passed over, so one freeing routine serves both
// modes, and clearing the handle makes a repeated release harmless.
template <typename Handle>
void Release(Handle& handle) {
    if (handle) DeleteObject(handle);
    handle = nullptr;
}

}  // namespace

int32_t ScreenDisplayScale() { return DisplayScaleOf(ScreenDpi()); }

void LoadDrawingAssets(HINSTANCE resources, BOOL previewMode, int32_t scale) {
    DrawingAssets.scale = previewMode ? 1 : scale;
    if (previewMode) {
        DrawingAssets.PreviewPicture = LoadSheet(resources, IDB_PREVIEW_PICTURE);
        BITMAP picture{};
        if (DrawingAssets.PreviewPicture &&
            GetObjectA(DrawingAssets.PreviewPicture, sizeof picture, &picture)) {
            DrawingAssets.previewWidth = picture.bmWidth;
            DrawingAssets.previewHeight = picture.bmHeight;
        }
        return;
    }
    DrawingAssets.LargeBoldFont =
        CreateSaverFont(PanelFontCellHeight(PanelFont::LargeBold) * scale, FW_BOLD);
    DrawingAssets.SmallFont =
        CreateSaverFont(PanelFontCellHeight(PanelFont::Small) * scale, FW_NORMAL);
    DrawingAssets.SmallBoldFont =
        CreateSaverFont(PanelFontCellHeight(PanelFont::SmallBold) * scale, FW_BOLD);
    DrawingAssets.PlayerSheet = LoadSheet(resources, IDB_PLAYER_SHEET);
    DrawingAssets.FlameSheet = LoadSheet(resources, IDB_FLAME_SHEET);
    DrawingAssets.WallSheet = LoadSheet(resources, IDB_WALL_SHEET);
    DrawingAssets.BombSheet = LoadSheet(resources, IDB_BOMB_SHEET);
    DrawingAssets.IconStrip = LoadSheet(resources, IDB_ICON_STRIP);
    // A sheet whose handle is null leaves an empty grid here and the load goes on. The handles are
    // kept beside the pixels until FreeDrawingAssets.
    DrawingAssets.SheetPixels.player = ReadSheetPixels(DrawingAssets.PlayerSheet, scale);
    DrawingAssets.SheetPixels.flame = ReadSheetPixels(DrawingAssets.FlameSheet, scale);
    DrawingAssets.SheetPixels.wall = ReadSheetPixels(DrawingAssets.WallSheet, scale);
    DrawingAssets.SheetPixels.bomb = ReadSheetPixels(DrawingAssets.BombSheet, scale);
}

void FreeDrawingAssets() {
    ReleaseFrameSurfaces();  // first: the panel's DC holds one of the fonts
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
    DrawingAssets.scale = 1;
    Release(DrawingAssets.SheetPixels.player);
    Release(DrawingAssets.SheetPixels.flame);
    Release(DrawingAssets.SheetPixels.wall);
    Release(DrawingAssets.SheetPixels.bomb);
}
