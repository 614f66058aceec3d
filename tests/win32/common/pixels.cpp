/*
 * Copies pixels from the screen or from a bitmap into vectors of 0x00RRGGBB values, using one
 * shared top-down 32-bit format for both reads and clearing the top byte, so that the results can
 * be compared with each other.
 */
#include "pixels.h"

#include "render/win32/gdi_holders.h"

namespace {

BITMAPINFO TopDownFormat(int width, int height) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    // A negative height puts the top row first; a positive one would give the rows bottom up.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    return format;
}

// The top byte of a 32-bit pixel carries no colour.
void KeepColour(std::vector<uint32_t>& pixels) {
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
}

}  // namespace

std::vector<uint32_t> ReadScreenPixels(int left, int top, int width, int height) {
    BITMAPINFO format = TopDownFormat(width, height);
    void* bits = nullptr;
    WindowDC screen(nullptr);
    MemoryDC memory(screen.get());
    GdiObject<HBITMAP> surface(
        CreateDIBSection(screen.get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    Selection selected(memory.get(), surface.get());
    std::vector<uint32_t> pixels;
    // The caller gets an empty vector when there is no surface to copy into.
    if (!bits || !selected.valid()) return pixels;
    BitBlt(memory.get(), 0, 0, width, height, screen.get(), left, top, SRCCOPY);
    // GDI may still hold the copy in its batch, and the memory is read directly below, so the
    // batch has to be carried out first.
    GdiFlush();
    const uint32_t* source = static_cast<const uint32_t*>(bits);
    pixels.assign(source, source + static_cast<size_t>(width) * height);
    KeepColour(pixels);
    return pixels;
}

std::vector<uint32_t> ReadBitmapPixels(HBITMAP bitmap, int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO format = TopDownFormat(width, height);
    WindowDC screen(nullptr);
    GetDIBits(screen.get(), bitmap, 0, height, pixels.data(), &format, DIB_RGB_COLORS);
    KeepColour(pixels);
    return pixels;
}
