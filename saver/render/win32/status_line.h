// One status line of the info panel: label, highlight and rest side by side,
// laid out from the right so that the line ends 4 pixels left of `rightEdge`.
#pragma once
#include <windows.h>

#include <cstdint>

// `highlight` and `rest` may be null. Leaves right-and-bottom alignment, white
// text and `textFont` selected; restoring the surface's own font is the caller's.
void DrawStatusLine(HDC dc, int32_t baselineY, const char* label, const char* highlight,
                    const char* rest, COLORREF textColour, COLORREF highlightColour,
                    int32_t rightEdge, HFONT textFont, HFONT highlightFont);
