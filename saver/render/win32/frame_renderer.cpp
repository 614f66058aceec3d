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

// A copy to the window costs Wine some 2 microseconds besides its pixels,
// the time it takes to copy about this many: more rectangles, fewer pixels
// between them copied for nothing.
constexpr int64_t CopyCostInPixels = 2048;

// A surface kept from frame to frame: fresh memory for a whole 4K frame costs
// about 30 ms of page faults, more than the tick.
struct KeptSurface {
    HBITMAP bitmap;
    PixelGrid pixels;
};

// The back buffer holds only the composer's frames; the panel's picture is
// the one drawn for `shown`.
struct FrameSurfaceSet {
    KeptSurface back;
    KeptSurface panel;
    ShownPanel shown;
};

FrameSurfaceSet Surfaces;

void Release(KeptSurface& surface) {
    if (surface.bitmap) DeleteObject(surface.bitmap);
    surface = KeptSurface{};
}

// `surface` at width x height, remade (black) only when the size changes.
// True when it was made anew; the caller tells from its bitmap whether there
// is one.
bool PrepareSurface(KeptSurface& surface, int32_t width, int32_t height) {
    if (surface.bitmap && (surface.pixels.width != width || surface.pixels.height != height))
        Release(surface);
    if (surface.bitmap || width <= 0 || height <= 0) return false;
    surface.bitmap = CreatePixelSurface(nullptr, width, height, &surface.pixels);
    return true;
}

// The kept back buffer for the client size, the composer started afresh on a
// new one. False when there is none to draw on.
bool PrepareBackBuffer(int32_t width, int32_t height) {
    if (Surfaces.back.bitmap &&
        (Surfaces.back.pixels.width != width || Surfaces.back.pixels.height != height))
        EndComposing();
    if (PrepareSurface(Surfaces.back, width, height) &&
        (!Surfaces.back.bitmap || !BeginComposing(Surfaces.back.pixels, CopyCostInPixels))) {
        EndComposing();
        Release(Surfaces.back);
    }
    return Surfaces.back.bitmap != nullptr;
}

// The panel's picture for `now`, its text written by GDI, drawn only when its
// reading differs from the kept picture's. True when it was drawn.
bool PreparePanelPicture(int32_t now) {
    if (PrepareSurface(Surfaces.panel, InfoPanel.width, InfoPanel.height))
        Surfaces.shown.drawn = false;
    if (!Surfaces.panel.bitmap) return false;
    if (!RenewPanelReading(Surfaces.shown, now)) return false;
    MemoryDC panel(nullptr);
    // Put back what the panel's DC held so the shared fonts stay unselected
    // between frames.
    Selection panelSelection(panel.get(), Surfaces.panel.bitmap);
    Selection fontSelection(panel.get(), DrawingAssets.LargeBoldFont);
    if (!panelSelection.valid()) {
        Surfaces.shown.drawn = false;
        return false;
    }
    GdiTextState text = StartGdiText(panel.get());
    DrawPanelPicture(Surfaces.panel.pixels, DrawingAssets.SheetPixels.player, GdiPanelText(&text),
                     now);
    GdiFlush();  // the text is in the pixels before the composer reads them
    return true;
}

// Copies `r` of the back buffer to `dc`, naming the rectangle's rows as an
// image of their own, straight from the pixels: under Wine that costs about
// half of a BitBlt from a memory DC, which locks and checks a second DC on
// every copy. Returns the pixels copied.
int64_t CopyBackRect(HDC dc, const PixelRect& r) {
    const PixelGrid& back = Surfaces.back.pixels;
    const int32_t rows = r.bottom - r.top;
    const BITMAPINFO format = PixelGridFormat(back.width, rows);
    SetDIBitsToDevice(dc, r.left, r.top, r.right - r.left, rows, r.left, 0, 0, rows,
                      back.pixels + static_cast<size_t>(r.top) * back.width, &format,
                      DIB_RGB_COLORS);
    return static_cast<int64_t>(r.right - r.left) * rows;
}

// The damage copied from the back buffer to the window, one copy per
// rectangle. Not through a region (the update region and BeginPaint, or a
// clip): under Wine the cost of a region grows with the square of its
// rectangles, and a frame's damage has hundreds. Returns the pixels copied.
int64_t ShowDamage(HWND window, const FrameDamage& damage) {
    if (damage.count == 0) return 0;
    WindowDC dc(window);
    if (!dc.valid()) return 0;
    int64_t area = 0;
    for (int32_t i = 0; i < damage.count; ++i) area += CopyBackRect(dc.get(), damage.rects[i]);
    return area;
}

}  // namespace

int64_t ComposeNextFrame(HWND window) {
    RECT client;
    if (!GetClientRect(window, &client)) return 0;
    // One reading of the clock, so that the timer and the clock tick together.
    const int32_t now = WallClockSeconds();
    if (!PrepareBackBuffer(client.right, client.bottom)) return 0;
    const bool panelRedrawn = PreparePanelPicture(now);
    const PixelGrid panelPicture =
        Surfaces.shown.drawn ? Surfaces.panel.pixels : PixelGrid{nullptr, 0, 0};
    GdiFlush();  // the last frame's copy to the window is done with the pixels
    FrameDamage damage;
    ComposeFrame(DrawingAssets.SheetPixels, panelPicture, InfoPanel.x, InfoPanel.y, panelRedrawn,
                 damage);
    return ShowDamage(window, damage);
}

void ShowKeptFrame(HDC dc) {
    if (!Surfaces.back.bitmap) return;
    CopyBackRect(dc, PixelRect{0, 0, Surfaces.back.pixels.width, Surfaces.back.pixels.height});
}

int64_t PaintFrame(HWND window, bool frameDue) {
    const int64_t shown = frameDue ? ComposeNextFrame(window) : 0;
    // A frame's own paint has nothing invalid, and BeginPaint costs Wine more
    // than the frame then.
    if (!GetUpdateRect(window, nullptr, FALSE)) {
        ValidateRect(window, nullptr);
        return shown;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    ShowKeptFrame(dc);
    EndPaint(window, &paint);
    return shown;
}

void ReleaseFrameSurfaces() {
    EndComposing();
    Release(Surfaces.back);
    Release(Surfaces.panel);
    Surfaces = FrameSurfaceSet{};
}
