#include "render/web/canvas_frame.h"

#include <memory>
#include <new>
#include <vector>

#include "render/portable/arena_composition.h"
#include "render/portable/grid_text.h"
#include "render/portable/panel_text.h"
#include "render/portable/skin_icon.h"
#include "sim/settings.h"

// The browser's side (canvas.js).
extern "C" {
// The text's advance width in pixels in `font` at the cell height.
int32_t zorbek_text_width(const char* text, int32_t font, int32_t cellHeight);
// The text's coverage into `coverage`, `columns` x `cellHeight` bytes, with
// its cell's top-left at (margin, 0).
void zorbek_text_coverage(const char* text, int32_t font, int32_t cellHeight, int32_t margin,
                          int32_t columns, uint8_t* coverage);
void zorbek_canvas_size(int32_t width, int32_t height);
// `count` rectangles of four int32 (left, top, right, bottom) of `pixels`,
// width x height RGBA, put to the canvas at the same places.
void zorbek_canvas_put(const uint8_t* pixels, int32_t width, int32_t height, const int32_t* rects,
                       int32_t count);
void zorbek_skin_icon_put(int32_t skin, const uint8_t* pixels, int32_t size);
}

namespace {

// A put to the canvas costs about as much besides its pixels as this many
// (a rectangle of the ImageData is copied into the canvas's own memory).
constexpr int64_t PutCostInPixels = 1024;

struct CanvasFrameState {
    ArenaComposition arena;
    int32_t width = 0, height = 0;
    std::unique_ptr<uint32_t[]> rgba;  // the canvas's pixels, as the ImageData holds them
    FrameDamage damage;
    std::vector<uint8_t> coverage;  // of one text at a time
};

CanvasFrameState Canvas;

// The composer's 0x00RRGGBB as the bytes R, G, B and an opaque A, read as a
// little-endian word.
inline uint32_t CanvasPixel(uint32_t pixel) {
    return 0xFF000000u | (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
}

void StoreCanvasPiece(void*, const PixelGrid& piece, int32_t left, int32_t top) {
    for (int32_t y = 0; y < piece.height; ++y) {
        const uint32_t* from = piece.pixels + static_cast<size_t>(y) * piece.width;
        uint32_t* to = Canvas.rgba.get() + static_cast<size_t>(top + y) * Canvas.width + left;
        for (int32_t x = 0; x < piece.width; ++x) to[x] = CanvasPixel(from[x]);
    }
}

int32_t CellHeight(PanelFont font) { return PanelFontCellHeight(font) * Canvas.arena.scale; }

int32_t MeasureCanvasText(const char* text, PanelFont font) {
    return zorbek_text_width(text, static_cast<int32_t>(font), CellHeight(font));
}

void DrawCanvasText(const PixelGrid& target, const char* text, int32_t x, int32_t y,
                    TextAnchor anchor, PanelFont font, uint32_t colour) {
    const int32_t cell = CellHeight(font);
    // Room for ink past the ends of the advance.
    const int32_t margin = cell / 2;
    const int32_t width = MeasureCanvasText(text, font);
    const int32_t columns = width + 2 * margin;
    Canvas.coverage.assign(static_cast<size_t>(columns) * cell, 0);
    zorbek_text_coverage(text, static_cast<int32_t>(font), cell, margin, columns,
                         Canvas.coverage.data());
    const int32_t left = (anchor == TextAnchor::TopLeft ? x : x - width) - margin;
    const int32_t top = anchor == TextAnchor::TopLeft ? y : y - cell;
    LayCoverage(target, Canvas.coverage.data(), columns, cell, left, top, colour);
}

const GridText CanvasGridText{MeasureCanvasText, DrawCanvasText};

}  // namespace

bool LoadCanvasAssets(int32_t scale) { return LoadArenaSheets(Canvas.arena, scale); }

void FreeCanvasAssets() { FreeArenaSheets(Canvas.arena); }

bool StartCanvasFrame(int32_t width, int32_t height) {
    StopCanvasFrame();
    Canvas.rgba.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width) * height]);
    if (!Canvas.rgba || !StartArenaComposing(Canvas.arena, width, height, PutCostInPixels)) {
        Canvas.rgba.reset();
        return false;
    }
    Canvas.width = width;
    Canvas.height = height;
    zorbek_canvas_size(width, height);
    return true;
}

void StopCanvasFrame() {
    EndComposing(Canvas.arena.composer);
    Canvas.rgba.reset();
    Canvas.width = Canvas.height = 0;
}

void ShowCanvasFrame(int32_t now) {
    if (!Canvas.rgba) return;
    ComposeArenaFrame(Canvas.arena, CanvasGridText, now, KeyHintsShown,
                      PieceShower{StoreCanvasPiece, nullptr}, Canvas.damage);
    static_assert(sizeof(PixelRect) == 4 * sizeof(int32_t), "rectangles as four int32");
    zorbek_canvas_put(reinterpret_cast<const uint8_t*>(Canvas.rgba.get()), Canvas.width,
                      Canvas.height, reinterpret_cast<const int32_t*>(Canvas.damage.rects),
                      Canvas.damage.count);
}

void ShowSkinIcons(int32_t scale) {
    const int32_t size = SkinIconSize * scale;
    std::vector<uint32_t> icon(static_cast<size_t>(size) * size);
    const PixelGrid target{icon.data(), size, size};
    const PixelGrid& sheet = ShownSheets(Canvas.arena).player;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        DrawSkinIcon(target, sheet, skin, scale);
        for (uint32_t& pixel : icon) pixel = CanvasPixel(pixel);
        zorbek_skin_icon_put(skin, reinterpret_cast<const uint8_t*>(icon.data()), size);
    }
}
