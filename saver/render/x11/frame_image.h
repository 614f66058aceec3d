// The frame as the X server takes it: one 32-bit image of the window's size,
// in shared memory (MIT-SHM) where the server offers it, so a put copies
// no pixels through the socket, and a plain client-side image where not.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

struct FrameImage {
    XImage* image;  // null when there is none
    XShmSegmentInfo segment;
    bool shared;
    uint32_t* pixels;  // 0x00RRGGBB, rows from the top, `width` pixels a row
    int32_t width, height;
};

// True when the visual stores pixels as 0x00RRGGBB in 32 bits, the layout the
// frame is composed in; no other is converted.
bool VisualTakesFramePixels(Display* display, const Visual* visual, int depth);

// Makes a black image of width x height; false when it cannot.
bool CreateFrameImage(Display* display, Visual* visual, int depth, int32_t width, int32_t height,
                      FrameImage& frame);
void DestroyFrameImage(Display* display, FrameImage& frame);

// Puts the rectangle (x, y, width, height) of the image at (toX, toY) in
// `window`. Before the pixels are written again the server must have read
// them: WaitForFramePut.
void PutFrameRect(Display* display, Drawable window, GC gc, const FrameImage& frame, int32_t x,
                  int32_t y, int32_t width, int32_t height, int32_t toX, int32_t toY);
// Returns once the server has taken every put so far: at once when no shared
// image was put since the last wait, as a plain put holds no pixels of ours.
void WaitForFramePut(Display* display);
