/*
 * Blends coverage masks onto a pixel grid in one colour and adapts a platform's measure and draw
 * functions to the kept panel's text interface. For each area drawn again, the adapter notes the
 * picture and the area's rows in the shared RowsTextTarget, which the returned callbacks read back
 * through their context. A later area overwrites that note, so an output must be used before the
 * next one is asked for.
 */
#include "render/portable/grid_text.h"

#include <cstddef>

namespace {

// One channel of `colour` laid over `under` with coverage 0 to 255.
uint32_t MixChannel(uint32_t colour, uint32_t under, uint32_t coverage, int shift) {
    const uint32_t c = colour >> shift & 0xFF;
    const uint32_t u = under >> shift & 0xFF;
    // Adding 127 rounds to the nearest: 200 over 100 at coverage 128 is 38427 / 255 = 150.
    // Coverage 255 gives the colour exactly.
    return (c * coverage + u * (255 - coverage) + 127) / 255 << shift;
}

int32_t MeasureText(void* context, const char* text, PanelFont font) {
    return static_cast<const RowsTextTarget*>(context)->text.measure(text, font);
}

// Onto the target's rows alone, as a grid of just those rows.
void WriteText(void* context, const char* text, int32_t x, int32_t y, TextAnchor anchor,
               PanelFont font, uint32_t colour) {
    const RowsTextTarget& target = *static_cast<const RowsTextTarget*>(context);
    const PixelGrid& picture = target.picture;
    const int32_t top = target.top > 0 ? target.top : 0;
    const int32_t bottom = target.bottom < picture.height ? target.bottom : picture.height;
    if (!picture.pixels || top >= bottom) return;
    // The grid starts at row `top`, hence `y - top` below: with rows 10 to 30, a text at y 12 is
    // drawn at 2.
    const PixelGrid rows{picture.pixels + static_cast<size_t>(top) * picture.width, picture.width,
                         bottom - top};
    target.text.draw(rows, text, x, y - top, anchor, font, colour);
}

PanelTextOutput WriteWithinRows(void* context, const PixelGrid& picture, const PixelRect& area) {
    RowsTextTarget& target = *static_cast<RowsTextTarget*>(context);
    target.picture = picture;
    target.top = area.top;
    target.bottom = area.bottom;
    return PanelTextOutput{MeasureText, WriteText, &target};
}

}  // namespace

void LayCoverage(const PixelGrid& target, const uint8_t* coverage, int32_t columns, int32_t rows,
                 int32_t left, int32_t top, uint32_t colour) {
    if (!target.pixels) return;
    const PixelRect on = ClipToGrid(target, left, top, columns, rows);
    for (int32_t y = on.top; y < on.bottom; ++y) {
        uint32_t* line = target.pixels + static_cast<size_t>(y) * target.width;
        const uint8_t* cover = coverage + static_cast<size_t>(y - top) * columns;
        for (int32_t x = on.left; x < on.right; ++x) {
            const uint32_t c = cover[x - left];
            // Zero coverage skips the write, which would clear the pixel's top byte.
            if (c == 0) continue;
            const uint32_t under = line[x];
            line[x] = MixChannel(colour, under, c, 16) | MixChannel(colour, under, c, 8) |
                      MixChannel(colour, under, c, 0);
        }
    }
}

KeptPanelText KeptPanelTextWithinRows(RowsTextTarget* target) {
    return KeptPanelText{WriteWithinRows, target};
}
