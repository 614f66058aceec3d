/*
 * Measures and writes the panel's text on a DC, through plain functions that get their
 * GdiTextState back from a void pointer. The state remembers the font, colour and alignment last
 * set, and GDI is told only of changes; that works as long as nothing else alters them on the DC.
 * For a kept panel, WriteWithinClip first narrows the DC to one area, then hands out the same two
 * functions.
 */
#include "render/win32/gdi_text.h"

#include <cstring>

#include "render/win32/drawing_assets.h"

namespace {

constexpr UINT NoAlignment = ~0u;  // no alignment GDI knows

HFONT FontOf(PanelFont font) {
    switch (font) {
        case PanelFont::LargeBold:
            return DrawingAssets.LargeBoldFont;
        case PanelFont::Small:
            return DrawingAssets.SmallFont;
        case PanelFont::SmallBold:
            return DrawingAssets.SmallBoldFont;
    }
    return nullptr;
}

void UseFont(GdiTextState& state, PanelFont font) {
    HFONT wanted = FontOf(font);
    // A null font is not selected: the text then uses whatever font the DC has.
    if (wanted == state.font || !wanted) return;
    SelectObject(state.dc, wanted);
    state.font = wanted;
}

// Width of `text` as TextOutA advances over it, an "&" in an address drawn
// as it stands. (DrawTextEx's measure gives the same for one line without
// prefixes, at several times the cost under Wine.)
int32_t MeasureText(void* context, const char* text, PanelFont font) {
    GdiTextState& state = *static_cast<GdiTextState*>(context);
    UseFont(state, font);
    SIZE extent{0, 0};
    if (!GetTextExtentPoint32A(state.dc, text, static_cast<int>(std::strlen(text)), &extent))
        return 0;
    return extent.cx;
}

void WriteText(void* context, const char* text, int32_t x, int32_t y, TextAnchor anchor,
               PanelFont font, uint32_t colour) {
    GdiTextState& state = *static_cast<GdiTextState*>(context);
    UseFont(state, font);
    // COLORREF has red in its low byte, the reverse of the panel's colours: 0x00FF8000 becomes
    // 0x000080FF.
    const COLORREF wantedColour = RGB(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF);
    if (wantedColour != state.colour) {
        SetTextColor(state.dc, wantedColour);
        state.colour = wantedColour;
    }
    // For the second case (x, y) is the bottom right corner: a text 30 wide and 13 high at (100,
    // 50) spans 70 to 100 across and 37 to 50 down.
    const UINT alignment = anchor == TextAnchor::TopLeft ? TA_LEFT | TA_TOP : TA_RIGHT | TA_BOTTOM;
    if (alignment != state.alignment) {
        SetTextAlign(state.dc, alignment);
        state.alignment = alignment;
    }
    TextOutA(state.dc, x, y, text, static_cast<int>(std::strlen(text)));
    GdiFlush();  // the composer writes into the same pixels next
}

PanelTextOutput WriteWithinClip(void* context, const PixelGrid&, const PixelRect& area) {
    GdiTextState& state = *static_cast<GdiTextState*>(context);
    // IntersectClipRect can only narrow, so the last area's clip is lifted first; otherwise two
    // areas side by side would leave nothing to draw in.
    SelectClipRgn(state.dc, nullptr);
    IntersectClipRect(state.dc, area.left, area.top, area.right, area.bottom);
    return GdiPanelText(&state);
}

}  // namespace

GdiTextState StartGdiText(HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    // None of these three equals a value that a text asks for, RGB leaving the top byte 0, so the
    // first text sets them all.
    return GdiTextState{dc, nullptr, CLR_INVALID, NoAlignment};
}

PanelTextOutput GdiPanelText(GdiTextState* state) {
    return PanelTextOutput{MeasureText, WriteText, state};
}

KeptPanelText GdiKeptPanelText(GdiTextState* state) {
    return KeptPanelText{WriteWithinClip, state};
}
