/*
 * Describes a PixelGrid to GDI and creates bitmaps whose memory is such a grid.
 */
#include "render/win32/pixel_surface.h"

BITMAPINFO PixelGridFormat(int32_t width, int32_t height) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // top-down: row y starts at y * width
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    return format;
}

HBITMAP CreatePixelSurface(HDC dc, int32_t width, int32_t height, PixelGrid* grid) {
    const BITMAPINFO format = PixelGridFormat(width, height);
    void* bits = nullptr;
    // DIB_RGB_COLORS needs no palette from the DC, so `dc` may be null. The bits belong to the
    // bitmap: the grid is valid only until the caller deletes it.
    HBITMAP surface = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    *grid = surface && bits ? PixelGrid{static_cast<uint32_t*>(bits), width, height}
                            : PixelGrid{nullptr, 0, 0};
    return surface;
}
