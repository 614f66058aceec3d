/*
 * Fills and empties the one global set of GDI handles that the drawing code reads. Loading takes
 * one of two paths: a preview gets only its picture and that picture's size, the full-screen saver
 * gets fonts and sheets. Freeing covers both sets and must come before a second load, which
 * overwrites handles without deleting them.
 */
#include "render/drawing_assets.h"

#include "resources/resource_ids.h"
#include "shell/host_library.h"

DrawingAssetSet DrawingAssets;

namespace {

// A positive height is the character cell's, internal leading included, and the null face name
// leaves the choice of font to GDI's mapper.
HFONT CreateSaverFont(int height, int weight) {
    return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, nullptr);
}

HBITMAP LoadSheet(int id) { return LoadBitmapA(hMainInstance, MAKEINTRESOURCEA(id)); }

// Nulls the caller's own field through the reference, so freeing after either kind of load, or
// twice, passes no stale handle to DeleteObject.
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
}
