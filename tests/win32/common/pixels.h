// Pixel reads for the Windows test drivers: 0x00RRGGBB values, top row first.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

inline BITMAPINFO TopDownFormat(int width, int height) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    return format;
}

// What the screen shows in the rectangle at (left, top).
inline std::vector<uint32_t> ReadScreenPixels(int left, int top, int width, int height) {
    BITMAPINFO format = TopDownFormat(width, height);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP surface = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ replaced = SelectObject(memory, surface);
    BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> pixels;
    if (bits) {
        const uint32_t* source = static_cast<const uint32_t*>(bits);
        pixels.assign(source, source + static_cast<size_t>(width) * height);
    }
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    SelectObject(memory, replaced);
    DeleteObject(surface);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A bitmap that is not selected into any device context, as the screen would show it.
inline std::vector<uint32_t> ReadBitmapPixels(HBITMAP bitmap, int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO format = TopDownFormat(width, height);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, height, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}
