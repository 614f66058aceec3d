#include "render/x11/arena_frame.h"

#include <algorithm>
#include <cstdio>

#include "render/portable/arena_composition.h"
#include "render/portable/panel_layout.h"
#include "render/x11/panel_fonts.h"

namespace {

// A put costs the X server and us some 1.7 microseconds besides its pixels,
// the time the server takes to copy about this many.
constexpr int64_t PutCostInPixels = 1536;

constexpr int32_t CornerWidth = 120;
constexpr int32_t CornerHeight = 20;
constexpr int32_t CornerTextX = 4;
constexpr int32_t CornerTextY = 3;

// What the executable's frames are made with, and the frame image's pixels
// that the composer's pieces are kept into (`composedFrame`): the server is
// sent rectangles of it, and the window's exposed parts.
struct ArenaFrameState {
    ArenaComposition arena;
    PixelGrid composedFrame{nullptr, 0, 0};
};

ArenaFrameState ArenaFrame;

}  // namespace

bool LoadArenaAssets(int32_t scale) {
    return LoadArenaSheets(ArenaFrame.arena, scale) && LoadPanelFonts(scale);
}

void FreeArenaAssets() {
    FreeArenaSheets(ArenaFrame.arena);
    FreePanelFonts();
}

bool StartComposing(const FrameImage& frame) {
    ArenaFrame.composedFrame = PixelGrid{frame.pixels, frame.width, frame.height};
    return StartArenaComposing(ArenaFrame.arena, frame.width, frame.height, PutCostInPixels);
}

void StopComposing() {
    EndComposing(ArenaFrame.arena.composer);
    ArenaFrame.composedFrame = PixelGrid{nullptr, 0, 0};
}

void ComposeArenaFrame(int32_t now, bool keyHints, FrameDamage& damage) {
    ComposeArenaFrame(ArenaFrame.arena, FreeTypeGridText, now, keyHints,
                      PieceShower{StorePiece, &ArenaFrame.composedFrame}, damage);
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
