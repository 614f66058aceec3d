#include "render/win32/preview.h"

#include "render/win32/drawing_assets.h"
#include "render/win32/gdi_holders.h"

void RenderPreview(HWND window, HDC dc) {
    RECT client;
    if (!GetClientRect(window, &client)) return;
    MemoryDC picture(dc);
    Selection pictureSelection(picture.get(), DrawingAssets.PreviewPicture);
    if (!pictureSelection.valid()) return;
    // An odd surplus leaves the extra pixel on the right or at the bottom; a
    // window smaller than the picture clips it on every side.
    const int x = client.left + (client.right - client.left - DrawingAssets.previewWidth) / 2;
    const int y = client.top + (client.bottom - client.top - DrawingAssets.previewHeight) / 2;
    BitBlt(dc, x, y, DrawingAssets.previewWidth, DrawingAssets.previewHeight, picture.get(), 0, 0,
           SRCCOPY);
}
