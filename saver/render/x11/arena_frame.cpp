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

constexpr int32_t CornerWidth = 120;
constexpr int32_t CornerHeight = 20;
constexpr int32_t CornerTextX = 4;
constexpr int32_t CornerTextY = 3;

struct ArenaAssets {
    DecodedImage player, bomb, wall, flame;
    SpriteSheetPixels sheets;           // the four above, run-marked
    std::vector<uint32_t> panelPixels;  // the panel's picture, redrawn every frame
};

ArenaAssets Assets;

// The sheet decoded and its key runs marked; false when it is no sheet.
bool LoadSheet(const EmbeddedFile& file, DecodedImage& image, PixelGrid& grid) {
    if (!DecodeBmp(file.bytes, file.size, image)) return false;
    grid = PixelGrid{image.pixels.data(), image.width, image.height};
    EncodeKeyRuns(grid);
    return true;
}

}  // namespace

bool LoadArenaAssets() {
    SpriteSheetPixels& sheets = Assets.sheets;
    return LoadSheet(PlayerSheetFile, Assets.player, sheets.player) &&
           LoadSheet(BombSheetFile, Assets.bomb, sheets.bomb) &&
           LoadSheet(WallSheetFile, Assets.wall, sheets.wall) &&
           LoadSheet(FlameSheetFile, Assets.flame, sheets.flame) && LoadPanelFonts();
}

void FreeArenaAssets() {
    Assets = ArenaAssets{};
    FreePanelFonts();
}

bool StartComposing(const FrameImage& frame) {
    return BeginComposing(PixelGrid{frame.pixels, frame.width, frame.height});
}

void StopComposing() { EndComposing(); }

void ComposeArenaFrame(int32_t now) {
    PixelGrid panel{nullptr, 0, 0};
    if (InfoPanel.width > 0 && InfoPanel.height > 0) {
        Assets.panelPixels.resize(static_cast<size_t>(InfoPanel.width) * InfoPanel.height);
        panel = PixelGrid{Assets.panelPixels.data(), InfoPanel.width, InfoPanel.height};
        DrawPanelPicture(panel, Assets.sheets.player, FreeTypePanelText(&panel), now);
    }
    FrameDamage damage;
    ComposeFrame(Assets.sheets, panel, InfoPanel.x, InfoPanel.y, true, damage);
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
