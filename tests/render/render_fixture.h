// Shared pieces of the composer and panel tests: sheets of the real sizes with
// a made-up picture, records laid out by hand, and a frame drawn the plain
// way, pixel by pixel, to hold the composer's frames against.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/portable/frame_composer.h"
#include "render/portable/panel_text.h"
#include "render/portable/pixel_grid.h"
#include "sim/world.h"

// A sheet as loaded (`plain`, top bytes of noise as the platform may hand
// them) and the same run-marked for the composer (`marked`).
struct TestSheet {
    int32_t width, height;
    std::vector<uint32_t> plain;
    std::vector<uint32_t> marked;
    PixelGrid Marked() { return PixelGrid{marked.data(), width, height}; }
};

// Opaque colours and key pixels in short and long runs; some rows wholly
// opaque, so that runs in the 480-pixel player sheet pass the longest run.
TestSheet MakeTestSheet(int32_t width, int32_t height, uint32_t seed);

struct TestSheets {
    TestSheet player, bomb, wall, flame;
    SpriteSheetPixels Marked();
};
TestSheets MakeTestSheets();

// Records linked in vector order (element 0 is the head). The World points
// at them from Install until the object goes.
struct HandBuiltWorld {
    std::vector<Player> players;
    std::vector<Bomb> bombs;
    std::vector<Flame> flames;
    std::vector<Wall> walls;
    void Install();
    ~HandBuiltWorld();
    // Of each kind a record with every frame its sheet holds, at (x, y) plus
    // a drift per record.
    void AddEveryFrame(int32_t x, int32_t y, int32_t driftX, int32_t driftY);
};

struct TestFrame {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    TestFrame(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
    PixelGrid Grid() { return PixelGrid{pixels.data(), width, height}; }
};

// The World's records from the plain sheets, one keyed square after another
// on black, and `panel` mixed in at (panelX, panelY) with the panel's alpha.
TestFrame ModelFrame(int32_t width, int32_t height, const TestSheets& sheets,
                     const TestFrame& panel, int32_t panelX, int32_t panelY);

// The count and first place of pixels that differ; 0 when none does.
int32_t CountDifferences(const TestFrame& seen, const TestFrame& wanted, int32_t* firstX,
                         int32_t* firstY);

// Texts as boxes over their whole cells and two pixels beyond on each side,
// as far as a glyph may reach, each colour mixed with what lies under it so
// that the drawing order shows; painted within `area` alone, as the
// platform's text output is asked to. Digits are as wide as the platform's
// widest: 16 pixels in the large font, 14 in the small ones.
struct ReachingText {
    PixelGrid target;
    PixelRect area;
};
int32_t MeasureWideBox(void*, const char* text, PanelFont font);
void DrawReachingBox(void* context, const char* text, int32_t x, int32_t y, TextAnchor anchor,
                     PanelFont font, uint32_t colour);

// The panel's picture, `width` x PanelHeight, drawn whole for the World's
// counts and `now`, its texts as ReachingText's: what a kept picture drawn
// again in part must be.
TestFrame PanelDrawnWhole(int32_t width, const PixelGrid& playerSheet, int32_t now);
