// One whole frame of the full-screen saver: the arena with every record of the
// World and the translucent info panel over it, composed off screen and put on
// the window in one copy. Sprites are copied into the back buffer's pixels
// directly; the panel is drawn with GDI.
#pragma once
#include <windows.h>

void RenderFrame(HWND window, HDC dc);

// The translucent info panel with its counts and status lines, composed on a
// surface of its own and blended onto `back` at the panel's place. `dc` is
// the device the frame is for.
void BlendInfoPanel(HDC back, HDC dc);
