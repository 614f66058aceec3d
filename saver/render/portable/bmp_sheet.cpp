/*
 * Turns BMP bytes into 0x00RRGGBB pixels, top row first, and wraps them as a grid marked for keyed
 * copying. A file is read whole into memory, then its headers, palette and pixel extent are
 * checked against its size before pixels are allocated, so the row loop needs no bounds checks.
 * Each grid points into its image's vector, so the image must outlive the grid and keep its size.
 */
#include "render/portable/bmp_sheet.h"

#include <cstdio>

#include "render/portable/keyed_sheet.h"

namespace {

constexpr size_t FileHeaderSize = 14;
constexpr uint32_t InfoHeaderSize = 40;  // the Windows 3 header; later ones extend it
constexpr uint32_t UncompressedRgb = 0;
constexpr uint32_t BitFields = 3;  // 32-bit files may say so with the plain masks
// Keeps a row within 2^20 bits and an image within 2^30 pixels, so neither product overflows 32
// bits.
constexpr int32_t LargestSide = 1 << 15;

// Starts at the highest byte: 34 12 in hex gives 0x1234. The caller makes sure that the bytes
// exist.
uint32_t ReadLittle(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

}  // namespace

bool DecodeBmp(const uint8_t* bytes, size_t size, DecodedImage& image) {
    image = DecodedImage{};
    if (size < FileHeaderSize + InfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint8_t* info = bytes + FileHeaderSize;
    const uint32_t pixelOffset = ReadLittle(bytes + 10, 4);
    const uint32_t infoSize = ReadLittle(info, 4);
    const int32_t width = static_cast<int32_t>(ReadLittle(info + 4, 4));
    const int32_t storedHeight = static_cast<int32_t>(ReadLittle(info + 8, 4));
    const uint32_t bitsPerPixel = ReadLittle(info + 14, 2);
    const uint32_t compression = ReadLittle(info + 16, 4);
    uint32_t paletteSize = ReadLittle(info + 32, 4);
    const bool topDown = storedHeight < 0;
    const int32_t height = topDown ? -storedHeight : storedHeight;
    if (infoSize < InfoHeaderSize || width <= 0 || height <= 0 || width > LargestSide ||
        height > LargestSide)
        return false;
    const bool paletted = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
    if (!paletted && bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    if (compression != UncompressedRgb && !(compression == BitFields && bitsPerPixel == 32))
        return false;

    std::vector<uint32_t> palette;
    if (paletted) {
        const uint32_t largest = 1u << bitsPerPixel;
        // Zero means a full table, 16 entries at 4 bits; a larger count is cut to that, as no
        // index reaches past it.
        if (paletteSize == 0 || paletteSize > largest) paletteSize = largest;
        const size_t paletteStart = FileHeaderSize + infoSize;
        if (paletteStart + static_cast<size_t>(paletteSize) * 4 > size) return false;
        // Entries past the stored ones are black, as the platform's loader has them.
        palette.assign(largest, 0);
        for (uint32_t i = 0; i < paletteSize; ++i)
            palette[i] = ReadLittle(bytes + paletteStart + i * 4, 3);  // blue, green, red
    }

    // Rows are padded to whole 32-bit words.
    const size_t rowBytes = (static_cast<size_t>(width) * bitsPerPixel + 31) / 32 * 4;
    // Dividing avoids a product of row size and height that could overflow a 32-bit size_t; the
    // offset test before it keeps the subtraction from wrapping.
    if (pixelOffset > size || (size - pixelOffset) / rowBytes < static_cast<size_t>(height))
        return false;

    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = bytes + pixelOffset + rowBytes * (topDown ? y : height - 1 - y);
        uint32_t* out = image.pixels.data() + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            if (paletted) {
                // At 4 bits, x = 3 starts at bit 12: byte 1, shifted by 8 - 4 - 4 = 0, which
                // leaves the low half.
                const size_t bit = static_cast<size_t>(x) * bitsPerPixel;
                const uint32_t mask = (1u << bitsPerPixel) - 1;
                // The first pixel of a byte sits in its high bits.
                const uint32_t index = row[bit / 8] >> (8 - bitsPerPixel - bit % 8) & mask;
                out[x] = palette[index];
            } else {
                // Three bytes are read at 32 bits too, so the fourth never reaches the pixel.
                out[x] = ReadLittle(row + static_cast<size_t>(x) * (bitsPerPixel / 8), 3);
            }
        }
    }
    return true;
}

bool DecodeKeyedSheet(const uint8_t* bytes, size_t size, DecodedImage& image, PixelGrid& grid) {
    if (!DecodeBmp(bytes, size, image)) return false;
    grid = PixelGrid{image.pixels.data(), image.width, image.height};
    EncodeKeyRuns(grid);
    return true;
}

namespace {

bool LoadSheetFile(const std::string& path, DecodedImage& image, PixelGrid& grid) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t read;
    while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + read);
    // fread returns 0 at the end and on an error alike, so ferror has to tell them apart, before
    // the file is closed.
    const bool good = !std::ferror(file);
    std::fclose(file);
    return good && DecodeKeyedSheet(bytes.data(), bytes.size(), image, grid);
}

}  // namespace

bool LoadSheetFiles(const std::string& directory, DecodedSheets& decoded,
                    SpriteSheetPixels& sheets) {
    // Stops at the first sheet that fails; those before it stay decoded.
    return LoadSheetFile(directory + "/player_sheet.bmp", decoded.player, sheets.player) &&
           LoadSheetFile(directory + "/bomb_sheet.bmp", decoded.bomb, sheets.bomb) &&
           LoadSheetFile(directory + "/wall_sheet.bmp", decoded.wall, sheets.wall) &&
           LoadSheetFile(directory + "/flame_sheet.bmp", decoded.flame, sheets.flame);
}
