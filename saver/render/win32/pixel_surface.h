// Pixel grids that GDI can draw on: 32-bit top-down DIB sections, whose bits
// are a PixelGrid for the frame composer.
#pragma once
#include <windows.h>

#include <cstdint>

#include "render/portable/pixel_grid.h"

// The format of a PixelGrid as GDI names it.
BITMAPINFO PixelGridFormat(int32_t width, int32_t height);

// A new section of width x height, zero-filled (black), and its pixels in
// `grid`; null, with an empty grid, when it cannot be made.
HBITMAP CreatePixelSurface(HDC dc, int32_t width, int32_t height, PixelGrid* grid);
