// The panel's text for a platform whose rasteriser gives each text or glyph
// as coverage (FreeType's glyphs, the browser's canvas text): the coverage
// laid onto a picture in one colour, and the text output of the kept
// panel's picture over such a rasteriser.
#pragma once
#include <cstdint>

#include "render/portable/kept_panel.h"
#include "render/portable/panel_text.h"
#include "render/portable/pixel_grid.h"

// Lays `colour` (0x00RRGGBB) onto `target` through `coverage`, `columns` x
// `rows` values of 0 to 255 with its top-left at (left, top), each channel as
// (colour * coverage + under * (255 - coverage) + 127) / 255; what lies off
// the target is left out.
void LayCoverage(const PixelGrid& target, const uint8_t* coverage, int32_t columns, int32_t rows,
                 int32_t left, int32_t top, uint32_t colour);

// A platform's text onto a grid: `measure` gives the width of a text in
// pixels, `draw` writes it in the font and colour with its anchor's corner at
// (x, y), clipped to the grid.
struct GridText {
    int32_t (*measure)(const char* text, PanelFont font);
    void (*draw)(const PixelGrid& target, const char* text, int32_t x, int32_t y, TextAnchor anchor,
                 PanelFont font, uint32_t colour);
};

// The text of `text` onto `picture`, into its rows from `top` to before
// `bottom` alone.
struct RowsTextTarget {
    GridText text;
    PixelGrid picture;
    int32_t top, bottom;
};

// The kept panel's text output (kept_panel.h) over `target.text`, writing
// into the rows of each area drawn again alone, which it notes in `target`;
// the target must outlive the output's use.
KeptPanelText KeptPanelTextWithinRows(RowsTextTarget* target);
