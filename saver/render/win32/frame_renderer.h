// One whole frame of the full-screen saver: the arena with every record of the
// World and the translucent info panel over it, composed off screen and put on
// the window in one copy. Sprites and panel icons are copied into
// the surfaces' pixels directly; rectangle, text and blend are GDI's.
#pragma once
#include <windows.h>

void RenderFrame(HWND window, HDC dc);
// Frees the back buffer and the sprite tables kept from frame to frame; the
// next frame makes them anew.
void ReleaseFrameSurfaces();
