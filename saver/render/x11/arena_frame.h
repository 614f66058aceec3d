// What the Linux executable shows: the World's frame composed by the frame
// composer into the frame image, and the frames-per-second corner over it.
#pragma once
#include <cstdint>

#include "render/portable/frame_damage.h"
#include "render/x11/frame_image.h"

// Decodes the sheets built into the executable, marks their key runs and
// opens the fonts, all at `scale` (display_scale.h: the sheets' pixels made
// squares of scale x scale, the fonts' cells scale times as high); false when
// one of them is missing. The frames are composed at that scale.
bool LoadArenaAssets(int32_t scale);
void FreeArenaAssets();

// The composer's frames go into `frame`, a new black image, from now on;
// false when the composer cannot start. StopComposing before the image goes.
bool StartComposing(const FrameImage& frame);
void StopComposing();

// The World and the panel, its text at `now` of the wall clock and its key
// hints when `keyHints`, into the image composing started on; `damage`
// receives where the image changed. The panel's picture is drawn again only
// when its reading or its size changed or composing started since. A panel
// that the image cannot hold with its margin, as in a small preview, is left
// out.
void ComposeArenaFrame(int32_t now, bool keyHints, FrameDamage& damage);

// A small strip in the bottom-left corner: the frame's own pixels there with
// "FPS: n" written over them, in an image of its own so that the frame stays
// the composer's alone; put after the frame's damage, every frame, so it is
// never stale. `corner` is made on first use and kept; its place in the window is
// (0, frame.height - corner.height). False when there is nothing to put.
bool DrawFramesPerSecond(Display* display, Visual* visual, int depth, const FrameImage& frame,
                         double framesPerSecond, FrameImage& corner);
