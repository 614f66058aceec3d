#include "render/win32/frame_renderer.h"

#include "render/portable/frame_composer.h"
#include "render/portable/info_panel.h"
#include "render/portable/kept_panel.h"
#include "render/portable/panel_layout.h"
#include "render/win32/drawing_assets.h"
#include "render/win32/gdi_holders.h"
#include "render/win32/gdi_text.h"
#include "render/win32/pixel_surface.h"
#include "sim/clock.h"

namespace {

// A copy to the window costs Wine somewhat less than a microsecond besides
// its rows and pixels, the time it takes to compose and copy about this many
// pixels: more rectangles, fewer pixels and rows between them composed and
// copied for nothing. (Measured against 1,024, with rectangles shrunk to
// their damage: 10 to 15 % less time in the copies at 1920 x 1080 and at
// 3840 x 2160; 256 and 512 to 768 about the same as this.)
constexpr int64_t CopyCostInPixels = 640;

// The kept panel's pixels, a DIB section that GDI writes the text into, with
// a DC of its own kept as long (under Wine a fresh DC with a font selected
// costs more than the text drawn on it).
struct PanelSurface {
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ dcBitmap, dcFont;  // what the DC held, put back before it goes
    GdiTextState text;
};

// What the frames on the window are made with, kept from frame to frame:
// the panel's picture and its surface, the composer, and the last frame's
// damage.
struct FrameRendererState {
    PanelSurface panelSurface{};
    KeptPanel panel;
    FrameComposer composer;
    FrameDamage damage;
};

FrameRendererState Renderer;

void ReleasePanelSurface() {
    PanelSurface& surface = Renderer.panelSurface;
    if (surface.dc) {
        if (surface.dcFont) SelectObject(surface.dc, surface.dcFont);
        if (surface.dcBitmap) SelectObject(surface.dc, surface.dcBitmap);
        DeleteDC(surface.dc);
    }
    if (surface.bitmap) DeleteObject(surface.bitmap);
    surface = PanelSurface{};
    KeepPanelOn(Renderer.panel, PixelGrid{nullptr, 0, 0});
}

// The composer ready for frames of the client size at the assets' scale,
// started afresh on a new size. False when it cannot compose.
bool PrepareComposer(int32_t width, int32_t height) {
    FrameComposer& composer = Renderer.composer;
    const int32_t scale = DrawingAssets.scale;
    if (composer.width == width && composer.height == height && composer.scale == scale)
        return true;
    return BeginComposing(composer, width, height, CopyCostInPixels, scale);
}

// The panel's picture surface at the panel's size on the screen and its DC, remade only
// when the size changes; then its picture is drawn anew. None when either
// cannot be had.
void PreparePanelSurface() {
    const int32_t width = InfoPanel.width * DrawingAssets.scale;
    const int32_t height = InfoPanel.height * DrawingAssets.scale;
    if (KeptPanelIs(Renderer.panel, width, height)) return;
    ReleasePanelSurface();
    if (width <= 0 || height <= 0) return;
    PanelSurface& surface = Renderer.panelSurface;
    PixelGrid pixels;
    surface.bitmap = CreatePixelSurface(nullptr, width, height, &pixels);
    surface.dc = surface.bitmap ? CreateCompatibleDC(nullptr) : nullptr;
    if (surface.dc) surface.dcBitmap = SelectObject(surface.dc, surface.bitmap);
    if (!surface.dcBitmap) {
        ReleasePanelSurface();
        return;
    }
    // The texts select the panel's fonts as they need them.
    surface.dcFont = GetCurrentObject(surface.dc, OBJ_FONT);
    surface.text = StartGdiText(surface.dc);
    KeepPanelOn(Renderer.panel, pixels);
}

// The panel's picture for `now`, its text written by GDI, drawn only when its
// reading differs from the kept picture's, and only where it shows that.
// Gives where it was drawn.
PanelRedraw PreparePanelPicture(int32_t now) {
    PreparePanelSurface();
    const PanelRedraw redraw = RenewKeptPanel(Renderer.panel, now);
    if (redraw.count == 0) return redraw;
    RedrawKeptPanel(Renderer.panel, DrawingAssets.SheetPixels.player,
                    GdiKeptPanelText(&Renderer.panelSurface.text), now, KeyHintsShown, redraw);
    GdiFlush();  // the text is in the pixels before the composer reads them
    return redraw;
}

// Where the composer's pieces go: a DC of the window, and the pixels copied.
struct WindowCopy {
    HDC dc;
    int64_t pixels;
};

// Copies a piece to the window straight from its pixels: under Wine that
// costs about half of a BitBlt from a memory DC, which locks and checks a
// second DC on every copy.
void CopyPieceToWindow(void* target, const PixelGrid& piece, int32_t left, int32_t top) {
    WindowCopy& copy = *static_cast<WindowCopy*>(target);
    const BITMAPINFO format = PixelGridFormat(piece.width, piece.height);
    SetDIBitsToDevice(copy.dc, left, top, piece.width, piece.height, 0, 0, 0, piece.height,
                      piece.pixels, &format, DIB_RGB_COLORS);
    copy.pixels += static_cast<int64_t>(piece.width) * piece.height;
}

}  // namespace

int64_t ComposeNextFrame(HWND window) {
    RECT client;
    if (!GetClientRect(window, &client)) return 0;
    // One reading of the clock, so that the timer and the clock tick together.
    const int32_t now = WallClockSeconds();
    if (!PrepareComposer(client.right, client.bottom)) return 0;
    // Each piece goes to the window as it is composed, one copy a piece, not
    // through a region (the update region and BeginPaint, or a clip): under
    // Wine the cost of a region grows with the square of its rectangles, and
    // a frame's damage has hundreds. The DC comes first: once the panel's
    // picture may be made anew, the frame must be composed with it, as the
    // composer keeps the last frame's picture to compose it again.
    WindowDC dc(window);
    if (!dc.valid()) return 0;
    const PanelRedraw panelRedrawn = PreparePanelPicture(now);
    WindowCopy copy{dc.get(), 0};
    ComposeFrame(Renderer.composer, DrawingAssets.SheetPixels, KeptPanelPicture(Renderer.panel),
                 InfoPanel.x * DrawingAssets.scale, InfoPanel.y * DrawingAssets.scale, panelRedrawn,
                 PieceShower{CopyPieceToWindow, &copy}, Renderer.damage);
    return copy.pixels;
}

void ShowLastFrame(HDC dc) {
    WindowCopy copy{dc, 0};
    ComposeFrameAgain(Renderer.composer, PieceShower{CopyPieceToWindow, &copy});
}

void PaintFrame(HWND window, bool frameDue) {
    if (frameDue) ComposeNextFrame(window);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    ShowLastFrame(dc);
    EndPaint(window, &paint);
}

void ReleaseFrameSurfaces() {
    EndComposing(Renderer.composer);
    ReleasePanelSurface();
    Renderer.panel = KeptPanel{};
}
