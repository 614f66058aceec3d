// Pixel reads for the Windows test drivers: 0x00RRGGBB values, top row first.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

// What the screen shows in the rectangle at (left, top).
std::vector<uint32_t> ReadScreenPixels(int left, int top, int width, int height);

// A bitmap that is not selected into any device context, as the screen would show it.
std::vector<uint32_t> ReadBitmapPixels(HBITMAP bitmap, int width, int height);
