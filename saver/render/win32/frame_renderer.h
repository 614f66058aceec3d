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
// The full-screen saver's paint, which the system asks for (the window shown,
// uncovered or resized): when `frameDue` (the arena started since the last
// frame), its first frame composed and shown, then the invalidated part shown
// from the last frame.
void PaintFrame(HWND window, bool frameDue);
// Frees the panel's picture and its DC and the composer's tables kept from
// frame to frame; the next frame makes them anew. The DC holds one of the
// drawing assets' fonts: this comes before they are freed.
void ReleaseFrameSurfaces();
