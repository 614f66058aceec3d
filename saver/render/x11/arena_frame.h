// What the Linux executable shows: the World's frame composed into the frame
// image, and the frames-per-second corner over it.
#pragma once
#include <cstdint>

#include "render/x11/frame_image.h"

// Decodes the sheets built into the executable and opens the fonts; false
// when one of them is missing.
bool LoadArenaAssets();
void FreeArenaAssets();

// Composes the whole frame of the World and the panel into `frame`.
void ComposeArenaFrame(FrameImage& frame);

// A small strip in the bottom-left corner: the frame's own pixels there with
// "FPS: n" written over them, put after the frame so that the frame itself
// stays as composed.
// `corner` is made on first use and kept; its place in the window is
// (0, frame.height - corner.height). False when there is nothing to put.
bool DrawFramesPerSecond(Display* display, Visual* visual, int depth, const FrameImage& frame,
                         double framesPerSecond, FrameImage& corner);
