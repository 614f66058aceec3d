// The frame as the saver drew it with GDI alone: a compatible bitmap as back
// buffer, one colour-keyed TransparentBlt per record and per panel icon, the
// panel's rectangle with the stock pen and brush, and AlphaBlend. Text is
// GDI's in both, with the one layout of the status lines. The frame renderer
// must show exactly the same pixels.
#pragma once
#include <windows.h>

void ReferenceRenderFrame(HWND window, HDC dc);
