#include "render/win32/status_line.h"

#include <cstring>

namespace {

// Width of `text` in the selected font. No prefix processing: an "&" in an
// address is drawn by TextOutA as it stands and must be measured the same way.
int32_t MeasureText(HDC dc, const char* text) {
    RECT bounds{0, 0, 0, 0};
    DrawTextExA(dc, const_cast<char*>(text), -1, &bounds, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX,
                nullptr);
    return bounds.right;
}

void WriteText(HDC dc, int32_t x, int32_t y, const char* text) {
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

}  // namespace

void DrawStatusLine(HDC dc, int32_t baselineY, const char* label, const char* highlight,
                    const char* rest, COLORREF textColour, COLORREF highlightColour,
                    int32_t rightEdge, HFONT textFont, HFONT highlightFont) {
    SetTextColor(dc, textColour);
    SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
    int32_t used = 4;
    if (rest) {
        SelectObject(dc, textFont);
        int32_t width = MeasureText(dc, rest);
        WriteText(dc, rightEdge - 4, baselineY, rest);
        used = width + 4;
    }
    if (highlight) {
        if (highlightColour != textColour) SetTextColor(dc, highlightColour);
        SelectObject(dc, highlightFont);
        int32_t width = MeasureText(dc, highlight);
        WriteText(dc, rightEdge - used, baselineY, highlight);
        used += width;
    }
    SetTextColor(dc, textColour);
    SelectObject(dc, textFont);
    WriteText(dc, rightEdge - used, baselineY, label);
    SetTextColor(dc, RGB(255, 255, 255));
}
