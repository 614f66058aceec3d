// The panel's three fonts outside Windows: a sans-serif face found through
// fontconfig, rendered by FreeType into pixel grids, with the Windows fonts'
// cell heights and weights and their text alignment rules.
#pragma once
#include <cstdint>

#include "render/portable/grid_text.h"
#include "render/portable/panel_text.h"
#include "render/portable/pixel_grid.h"

// The fonts with cells `scale` times as high (display_scale.h). False when
// fontconfig finds no face or FreeType cannot open it; text then measures 0
// and draws nothing.
bool LoadPanelFonts(int32_t scale);
void FreePanelFonts();

// Width of `text` as drawn: the sum of the glyphs' advances.
int32_t MeasurePanelText(const char* text, PanelFont font);
// Writes `text` in `colour` (0x00RRGGBB), blending the glyphs' edges with
// what is there, clipped to the target. TopLeft puts the top-left corner of
// the text's cell at (x, y), BottomRight the right end of its bottom edge.
void DrawPanelText(const PixelGrid& target, const char* text, int32_t x, int32_t y,
                   TextAnchor anchor, PanelFont font, uint32_t colour);

// The two above, for the kept panel's text (grid_text.h).
extern const GridText FreeTypeGridText;
