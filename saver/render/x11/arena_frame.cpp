#include "render/x11/arena_frame.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "render/portable/bmp_sheet.h"
#include "render/portable/frame_composer.h"
#include "render/portable/info_panel.h"
#include "render/portable/keyed_sheet.h"
#include "render/portable/panel_layout.h"
#include "render/x11/panel_fonts.h"
#include "resources/x11/embedded_art.h"

namespace {

// A put costs the X server and us some 1.7 microseconds besides its pixels,
// the time the server takes to copy about this many.
constexpr int64_t PutCostInPixels = 1536;

constexpr int32_t CornerWidth = 120;
constexpr int32_t CornerHeight = 20;
constexpr int32_t CornerTextX = 4;
constexpr int32_t CornerTextY = 3;

struct ArenaAssets {
    DecodedSheets decoded;
    SpriteSheetPixels sheets;  // over the decoded pixels, run-marked
};

ArenaAssets Assets;

// The panel's picture, kept from frame to frame and drawn again only when
// what it shows or its size changes, or composing starts afresh.
struct KeptPanel {
    std::vector<uint32_t> pixels;
    int32_t width, height;
    ShownPanel shown;
};

KeptPanel Panel;

// The composer, and the frame image's pixels, which its pieces are kept
// into: the server is sent rectangles of it, and the window's exposed parts.
FrameComposer Composer;
PixelGrid ComposedFrame;

}  // namespace

bool LoadArenaAssets() {
    SpriteSheetPixels& sheets = Assets.sheets;
    DecodedSheets& decoded = Assets.decoded;
    auto load = [](const EmbeddedFile& file, DecodedImage& image, PixelGrid& grid) {
        return DecodeKeyedSheet(file.bytes, file.size, image, grid);
    };
    return load(PlayerSheetFile, decoded.player, sheets.player) &&
           load(BombSheetFile, decoded.bomb, sheets.bomb) &&
           load(WallSheetFile, decoded.wall, sheets.wall) &&
           load(FlameSheetFile, decoded.flame, sheets.flame) && LoadPanelFonts();
}

void FreeArenaAssets() {
    Assets = ArenaAssets{};
    Panel = KeptPanel{};
    FreePanelFonts();
}

bool StartComposing(const FrameImage& frame) {
    Panel.shown.drawn = false;
    ComposedFrame = PixelGrid{frame.pixels, frame.width, frame.height};
    return BeginComposing(Composer, frame.width, frame.height, PutCostInPixels);
}

void StopComposing() {
    EndComposing(Composer);
    ComposedFrame = PixelGrid{nullptr, 0, 0};
}

void ComposeArenaFrame(int32_t now, FrameDamage& damage) {
    PixelGrid panel{nullptr, 0, 0};
    PanelRedraw redrawn{};
    if (InfoPanel.width > 0 && InfoPanel.height > 0) {
        if (InfoPanel.width != Panel.width || InfoPanel.height != Panel.height) {
            Panel.pixels.resize(static_cast<size_t>(InfoPanel.width) * InfoPanel.height);
            Panel.width = InfoPanel.width;
            Panel.height = InfoPanel.height;
            Panel.shown.drawn = false;
        }
        const PanelRedraw redraw = RenewPanelReading(Panel.shown, now, Panel.width, Panel.height);
        panel = PixelGrid{Panel.pixels.data(), Panel.width, Panel.height};
        // The text is written into whole rows, so the rows of all that changed
        // are drawn again at once.
        const PixelRect bounds = PanelRedrawBounds(redraw);
        const PixelRect area{0, bounds.top, Panel.width, bounds.bottom};
        const PanelTextTarget target{panel, area.top, area.bottom};
        if (redraw.count > 0) {
            DrawPanelPicture(panel, Assets.sheets.player, FreeTypePanelText(&target), now, area,
                             Panel.shown);
            redrawn = PanelRedraw{1, {area}};
        }
    }
    ComposeFrame(Composer, Assets.sheets, panel, InfoPanel.x, InfoPanel.y, redrawn,
                 PieceShower{StorePiece, &ComposedFrame}, damage);
}

bool DrawFramesPerSecond(Display* display, Visual* visual, int depth, const FrameImage& frame,
                         double framesPerSecond, FrameImage& corner) {
    if (!frame.pixels || frame.width < CornerWidth || frame.height < CornerHeight) return false;
    if (!corner.image &&
        !CreateFrameImage(display, visual, depth, CornerWidth, CornerHeight, corner))
        return false;
    const int32_t top = frame.height - CornerHeight;
    for (int32_t row = 0; row < CornerHeight; ++row)
        std::copy(frame.pixels + static_cast<size_t>(top + row) * frame.width,
                  frame.pixels + static_cast<size_t>(top + row) * frame.width + CornerWidth,
                  corner.pixels + row * CornerWidth);
    char text[32];
    std::snprintf(text, sizeof text, "FPS: %.1f", framesPerSecond);
    DrawPanelText(PixelGrid{corner.pixels, CornerWidth, CornerHeight}, text, CornerTextX,
                  CornerTextY, TextAnchor::TopLeft, PanelFont::SmallBold, PanelWhite);
    return true;
}
