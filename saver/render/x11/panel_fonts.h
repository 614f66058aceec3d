// The panel's three fonts outside Windows: a sans-serif face found through
// fontconfig, rendered by FreeType into 32-bit pixel grids, with the Windows
// fonts' cell heights and weights and their text alignment rules.
#pragma once
#include <cstdint>

enum class PanelFont { LargeBold, Small, SmallBold };

// Pixels as 0x00RRGGBB, rows from the top.
struct TextTarget {
    uint32_t* pixels;
    int32_t width, height;
};

enum class TextAnchor {
    TopLeft,      // the point is the top-left corner of the text's cell
    BottomRight,  // the point is the right end of the cell's bottom edge
};

// False when fontconfig finds no face or FreeType cannot open it; text then
// measures 0 and draws nothing.
bool LoadPanelFonts();
void FreePanelFonts();

// Width of `text` as drawn: the sum of the glyphs' advances.
int32_t MeasurePanelText(PanelFont font, const char* text);
// Writes `text` in `colour` (0x00RRGGBB), blending the glyphs' edges with
// what is there, clipped to the target.
void DrawPanelText(const TextTarget& target, int32_t x, int32_t y, TextAnchor anchor,
                   PanelFont font, uint32_t colour, const char* text);
