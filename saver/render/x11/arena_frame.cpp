#include "render/x11/arena_frame.h"

#include <algorithm>
#include <cstdio>

#include "render/portable/bmp_sheet.h"
#include "render/portable/frame_composer.h"
#include "render/portable/info_panel.h"
#include "render/portable/kept_panel.h"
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
    SpriteSheetPixels sheets;        // over the decoded pixels, run-marked
    SpriteSheetPixels scaledSheets;  // new[] memory at a scale above 1, else none
    int32_t scale = 1;
};

// The sheets the frames are composed from.
const SpriteSheetPixels& ShownSheets(const ArenaAssets& assets) {
    return assets.scale > 1 ? assets.scaledSheets : assets.sheets;
}

void FreeScaledSheets(SpriteSheetPixels& sheets) {
    for (PixelGrid* sheet : {&sheets.player, &sheets.bomb, &sheets.wall, &sheets.flame}) {
        delete[] sheet->pixels;
        *sheet = PixelGrid{nullptr, 0, 0};
    }
}

// What the executable's frames are made with: the assets, the panel's
// picture, and the composer, whose pieces are kept into the frame image's
// pixels (`composedFrame`): the server is sent rectangles of it, and the
// window's exposed parts.
struct ArenaFrameState {
    ArenaAssets assets;
    KeptPanel panel;
    FrameComposer composer;
    PixelGrid composedFrame{nullptr, 0, 0};
};

ArenaFrameState ArenaFrame;

}  // namespace

bool LoadArenaAssets(int32_t scale) {
    ArenaAssets& assets = ArenaFrame.assets;
    SpriteSheetPixels& sheets = assets.sheets;
    DecodedSheets& decoded = assets.decoded;
    auto load = [](const EmbeddedFile& file, DecodedImage& image, PixelGrid& grid) {
        return DecodeKeyedSheet(file.bytes, file.size, image, grid);
    };
    if (!load(PlayerSheetFile, decoded.player, sheets.player) ||
        !load(BombSheetFile, decoded.bomb, sheets.bomb) ||
        !load(WallSheetFile, decoded.wall, sheets.wall) ||
        !load(FlameSheetFile, decoded.flame, sheets.flame) || !LoadPanelFonts(scale))
        return false;
    assets.scale = scale > 1 ? scale : 1;
    if (assets.scale > 1) {
        SpriteSheetPixels& scaled = assets.scaledSheets;
        scaled.player = ScaledKeyedSheet(sheets.player, assets.scale);
        scaled.bomb = ScaledKeyedSheet(sheets.bomb, assets.scale);
        scaled.wall = ScaledKeyedSheet(sheets.wall, assets.scale);
        scaled.flame = ScaledKeyedSheet(sheets.flame, assets.scale);
    }
    return true;
}

void FreeArenaAssets() {
    FreeScaledSheets(ArenaFrame.assets.scaledSheets);
    ArenaFrame.assets = ArenaAssets{};
    ArenaFrame.panel = KeptPanel{};
    FreePanelFonts();
}

bool StartComposing(const FrameImage& frame) {
    ArenaFrame.panel.shown.drawn = false;
    ArenaFrame.composedFrame = PixelGrid{frame.pixels, frame.width, frame.height};
    return BeginComposing(ArenaFrame.composer, frame.width, frame.height, PutCostInPixels,
                          ArenaFrame.assets.scale);
}

void StopComposing() {
    EndComposing(ArenaFrame.composer);
    ArenaFrame.composedFrame = PixelGrid{nullptr, 0, 0};
}

void ComposeArenaFrame(int32_t now, bool keyHints, FrameDamage& damage) {
    KeptPanel& panel = ArenaFrame.panel;
    const int32_t scale = ArenaFrame.assets.scale;
    const SpriteSheetPixels& sheets = ShownSheets(ArenaFrame.assets);
    // The panel and its margin against the arena, both in logical pixels.
    const PixelGrid& frame = ArenaFrame.composedFrame;
    const bool fits = (InfoPanel.width + PanelStartMargin) * scale <= frame.width &&
                      (InfoPanel.height + PanelStartMargin) * scale <= frame.height;
    // No picture is kept for a panel left out, so none is drawn or blended.
    SizeKeptPanel(panel, fits ? InfoPanel.width * scale : 0, fits ? InfoPanel.height * scale : 0);
    // The text is written into whole rows, so the rows of all that changed
    // are drawn again at once.
    const PanelRedraw redrawn = JoinedIntoRows(RenewKeptPanel(panel, now), panel.picture.width);
    PanelTextTarget rows{};
    RedrawKeptPanel(panel, sheets.player, FreeTypeKeptPanelText(&rows), now, keyHints, redrawn);
    ComposeFrame(ArenaFrame.composer, sheets, KeptPanelPicture(panel), InfoPanel.x * scale,
                 InfoPanel.y * scale, redrawn, PieceShower{StorePiece, &ArenaFrame.composedFrame},
                 damage);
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
