// The frame as the X server takes it: one image of the window's size, in
// shared memory (MIT-SHM) where the server offers it, so a put copies no
// pixels through the socket, and a plain client-side image where not. On a
// visual that stores pixels as 0x00RRGGBB in 32 bits the frame is composed
// into the image itself; on any other TrueColor visual (15, 16 or 30 bits,
// say) it is composed beside it and converted as it is put.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

constexpr int ChannelLevels = 256;

struct FrameImage {
    XImage* image;  // null when there is none
    XShmSegmentInfo segment;
    bool shared;
    bool converted;    // `pixels` are our own, converted into the image as it is put
    uint32_t* pixels;  // 0x00RRGGBB, rows from the top, `width` pixels a row
    int32_t width, height;
    // The visual's pixel value of each level of each channel, when converted.
    uint32_t red[ChannelLevels], green[ChannelLevels], blue[ChannelLevels];
};

// True for a TrueColor visual, whose pixels hold their colour in bit fields:
// the only kind the frame is drawn on.
bool VisualIsTrueColor(const Visual* visual);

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
