// What the web page shows: the World's frame composed by the frame composer
// into pixels laid out as a canvas's ImageData holds them (R, G, B, A bytes),
// and the rectangles that changed put to the page's canvas. The panel's text
// is the browser's canvas text in the cell heights and weights of the
// Windows fonts.
#pragma once
#include <cstdint>

// The sheets decoded and marked and the fonts sized, at `scale`
// (display_scale.h); false when a sheet is missing. The frames are composed
// at that scale.
bool LoadCanvasAssets(int32_t scale);
void FreeCanvasAssets();

// Frames of width x height device pixels from now on, the canvas sized to
// them and the next frame whole; false when the memory cannot be had.
bool StartCanvasFrame(int32_t width, int32_t height);
void StopCanvasFrame();

// The World and the panel, its text at `now` of the wall clock with the key
// hints, composed and put where the canvas changed.
void ShowCanvasFrame(int32_t now);

// The nine skins' icons as the settings panel shows them, each the skin's
// standing sprite over white, SkinIconSize pixels a side at `scale`, put into
// the panel's icon canvases.
void ShowSkinIcons(int32_t scale);
