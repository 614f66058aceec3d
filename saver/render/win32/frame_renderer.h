// One whole frame of the full-screen saver on the window: the frame composer
// builds it in a DIB section kept from frame to frame, GDI writes the panel's
// text, and the frame reaches the window in one copy.
#pragma once
#include <windows.h>

void RenderFrame(HWND window, HDC dc);
// Frees the back buffer and the composer's tables kept from frame to frame;
// the next frame makes them anew.
void ReleaseFrameSurfaces();
