// The info panel's text written by GDI: the panel's fonts of the drawing
// assets, on a memory DC whose bitmap is the panel's picture.
#pragma once
#include <windows.h>

#include "render/portable/kept_panel.h"
#include "render/portable/panel_text.h"

// The DC and what is set in it now, so that a text changes only what differs
// from the one before. The texts of GdiPanelText select the panel's fonts in
// turn: the caller keeps the DC's own font to put back before the DC goes.
struct GdiTextState {
    HDC dc;
    HFONT font;
    COLORREF colour;
    UINT alignment;
};

// Takes over `dc`: transparent text background, nothing known set.
GdiTextState StartGdiText(HDC dc);

// The text output through `state`, which outlives it.
PanelTextOutput GdiPanelText(GdiTextState* state);

// The same output for the kept panel's picture (kept_panel.h), whose DC's
// bitmap it is: each area drawn again with the DC clipped to it alone.
KeptPanelText GdiKeptPanelText(GdiTextState* state);
