#include "render/win32/preview.h"

#include "render/win32/drawing_assets.h"

void RenderPreview(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    HDC picture = CreateCompatibleDC(dc);
    HGDIOBJ replaced = SelectObject(picture, DrawingAssets.PreviewPicture);
    // An odd surplus leaves the extra pixel on the right or at the bottom; a
    // window smaller than the picture clips it on every side.
    const int x = client.left + (client.right - client.left - DrawingAssets.previewWidth) / 2;
    const int y = client.top + (client.bottom - client.top - DrawingAssets.previewHeight) / 2;
    BitBlt(dc, x, y, DrawingAssets.previewWidth, DrawingAssets.previewHeight, picture, 0, 0,
           SRCCOPY);
    SelectObject(picture, replaced);
    DeleteDC(picture);
}
