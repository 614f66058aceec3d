// Reads the committed sheets' BMP files into plain pixel grids, for builds
// whose platform does not load bitmaps from resources itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Pixels as 0x00RRGGBB, rows from the top.
struct DecodedImage {
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

// Uncompressed BMP files of 1, 4 or 8 bits per pixel with a palette, or of 24
// or 32 bits, stored bottom-up or top-down. Returns false, leaving `image`
// empty, for anything else or for a file cut short.
bool DecodeBmp(const uint8_t* bytes, size_t size, DecodedImage& image);
