// Text on the info panel is the platform's work (its fonts and their
// rasteriser); the panel's layout says only what goes where. This is all the
// layout asks of the platform.
#pragma once
#include <cstdint>

// The panel's three fonts: a sans-serif face, cell height in pixels and weight.
enum class PanelFont : int32_t {
    LargeBold,  // 16, bold: the living counts
    Small,      // 14, normal: the death counts, status text
    SmallBold,  // 14, bold: the status highlights
};

constexpr int32_t PanelFontCellHeight(PanelFont font) {
    return font == PanelFont::LargeBold ? 16 : 14;
}

// Which corner of the text the given point is.
enum class TextAnchor : int32_t { TopLeft, BottomRight };

// The platform's text output onto the panel's picture. `draw` writes a
// zero-terminated single-line text in one colour (0x00RRGGBB) with a
// transparent background; its pixels are in the picture when it returns.
// `measure` gives the width of a text in pixels.
struct PanelTextOutput {
    int32_t (*measure)(void* context, const char* text, PanelFont font);
    void (*draw)(void* context, const char* text, int32_t x, int32_t y, TextAnchor anchor,
                 PanelFont font, uint32_t colour);
    void* context;
};
