// Frames of the full-screen saver on the window: GDI writes the panel's text
// into a picture kept until what it shows changes, and the frame composer
// hands over only where the frame changed, piece by piece, each copied to
// the window as it is composed.
#pragma once
#include <windows.h>

#include <cstdint>

// Composes the World's next frame and copies where it changed to the window.
// Returns the pixels copied.
int64_t ComposeNextFrame(HWND window);
// The last frame composed again whole and copied to `dc` within the DC's
// clip: after BeginPaint, the update region, so that uncovered parts show
// the frame as it was. Nothing when there is no frame yet.
void ShowLastFrame(HDC dc);
// The full-screen saver's paint: when `frameDue` (a tick ran since the last
// frame), the next frame composed and shown, then whatever the system
// invalidated (an uncovered part, a resize) shown from the last frame.
// Returns the pixels of the frame shown.
int64_t PaintFrame(HWND window, bool frameDue);
// Frees the panel's picture and the composer's tables kept from frame to
// frame; the next frame makes them anew.
void ReleaseFrameSurfaces();
