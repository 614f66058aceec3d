// Frames of the full-screen saver on the window: the frame composer builds
// each in a DIB section kept from frame to frame, GDI writes the panel's text
// into a picture kept until what it shows changes, and only where the frame
// changed is copied to the window.
#pragma once
#include <windows.h>

#include <cstdint>

// Composes the World's next frame into the kept back buffer and copies where
// it changed to the window. Returns the pixels copied.
int64_t ComposeNextFrame(HWND window);
// Copies the kept frame to `dc` within the DC's clip: after BeginPaint, the
// update region, so that uncovered parts come from the kept frame. Nothing
// when there is no frame yet.
void ShowKeptFrame(HDC dc);
// The full-screen saver's paint: when `frameDue` (a tick ran since the last
// frame), the next frame composed and shown, then whatever the system
// invalidated (an uncovered part, a resize) copied from the kept frame.
// Returns the pixels of the frame shown.
int64_t PaintFrame(HWND window, bool frameDue);
// Frees the back buffer, the panel's picture and the composer's tables kept
// from frame to frame; the next frame makes them anew.
void ReleaseFrameSurfaces();
