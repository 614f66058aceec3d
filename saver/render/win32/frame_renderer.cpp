#include "render/win32/frame_renderer.h"

#include "render/portable/frame_composer.h"
#include "render/portable/info_panel.h"
#include "render/portable/panel_layout.h"
#include "render/win32/drawing_assets.h"
#include "render/win32/gdi_holders.h"
#include "render/win32/gdi_text.h"
#include "render/win32/pixel_surface.h"
#include "sim/clock.h"

namespace {

// The back buffer, a section of the client size kept from frame to frame:
// fresh memory for a whole 4K frame costs about 30 ms of page faults, more
// than the tick. It holds only the composer's frames.
struct BackBufferRecord {
    HBITMAP bitmap;
    PixelGrid pixels;
};

BackBufferRecord BackBuffer;

void ReleaseBackBuffer() {
    EndComposing();
    if (BackBuffer.bitmap) DeleteObject(BackBuffer.bitmap);
    BackBuffer = BackBufferRecord{};
}

// The kept back buffer, remade (black, the composer starting afresh) only
// when the client size changes. False when there is none to draw on.
bool PrepareBackBuffer(HDC dc, int32_t width, int32_t height) {
    if (BackBuffer.bitmap &&
        (BackBuffer.pixels.width != width || BackBuffer.pixels.height != height))
        ReleaseBackBuffer();
    if (BackBuffer.bitmap || width <= 0 || height <= 0) return BackBuffer.bitmap != nullptr;
    BackBuffer.bitmap = CreatePixelSurface(dc, width, height, &BackBuffer.pixels);
    if (!BackBuffer.bitmap || !BeginComposing(BackBuffer.pixels)) ReleaseBackBuffer();
    return BackBuffer.bitmap != nullptr;
}

}  // namespace

void RenderFrame(HWND window, HDC dc) {
    RECT client;
    if (!GetClientRect(window, &client)) return;
    const int32_t width = client.right;
    const int32_t height = client.bottom;
    // One reading of the clock, so that the timer and the clock tick together.
    const int32_t now = WallClockSeconds();

    MemoryDC back(dc);
    if (!back.valid() || !PrepareBackBuffer(dc, width, height)) return;
    Selection backSelection(back.get(), BackBuffer.bitmap);
    if (!backSelection.valid()) return;

    // The panel's picture in a section of its own, its text written by GDI.
    PixelGrid panelPicture{nullptr, 0, 0};
    MemoryDC panel(dc);
    GdiObject<HBITMAP> panelBitmap(
        panel.valid() ? CreatePixelSurface(dc, InfoPanel.width, InfoPanel.height, &panelPicture)
                      : nullptr);
    {
        // Put back what the panel's DC held so the shared fonts stay
        // unselected between frames.
        Selection panelSelection(panel.get(), panelBitmap.get());
        Selection fontSelection(panel.get(), DrawingAssets.LargeBoldFont);
        if (panelSelection.valid()) {
            GdiTextState text = StartGdiText(panel.get());
            DrawPanelPicture(panelPicture, DrawingAssets.SheetPixels.player, GdiPanelText(&text),
                             now);
        } else {
            panelPicture = PixelGrid{nullptr, 0, 0};
        }
    }

    GdiFlush();  // the last frame's copy to the window is done with the pixels
    FrameDamage damage;
    ComposeFrame(DrawingAssets.SheetPixels, panelPicture, InfoPanel.x, InfoPanel.y, true, damage);
    BitBlt(dc, 0, 0, width, height, back.get(), 0, 0, SRCCOPY);
}

void ReleaseFrameSurfaces() { ReleaseBackBuffer(); }
