// Reads the committed sheets' BMP files into plain pixel grids, for builds
// whose platform does not load bitmaps from resources itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/portable/frame_sprites.h"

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

// A sheet's file as the composer copies from it: decoded into `image`, its key
// runs marked, and `grid` over its pixels. False when it is no sheet.
bool DecodeKeyedSheet(const uint8_t* bytes, size_t size, DecodedImage& image, PixelGrid& grid);

// The four sheets' decoded pixels, which a SpriteSheetPixels points into.
struct DecodedSheets {
    DecodedImage player, bomb, wall, flame;
};

// The committed sheets' files in `directory` (player_sheet.bmp and the
// others), for the tools and benchmarks. False when one cannot be read.
bool LoadSheetFiles(const std::string& directory, DecodedSheets& decoded,
                    SpriteSheetPixels& sheets);
