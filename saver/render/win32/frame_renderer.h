// Frames of the full-screen saver on the window: the frame composer builds
// each in a DIB section kept from frame to frame, GDI writes the panel's text
// into a picture kept until what it shows changes, and only where the frame
// changed reaches the window, as its update region.
#pragma once
#include <windows.h>

// Composes the World's next frame into the kept back buffer and adds where
// it changed to the window's update region. Call before BeginPaint, so that
// the paint that follows shows it.
void ComposeNextFrame(HWND window);
// Copies the kept frame to `dc` within the DC's clip: after BeginPaint, the
// update region, so that a frame's damage and uncovered parts alike come from
// the kept frame. Nothing when there is no frame yet.
void ShowKeptFrame(HDC dc);
// Frees the back buffer, the panel's picture and the composer's tables kept
// from frame to frame; the next frame makes them anew.
void ReleaseFrameSurfaces();
