// Reading the committed BMP sheets without the platform's loader.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/portable/bmp_sheet.h"

namespace {

// Checks DecodeBmp on a tiny file built byte by byte, where each pixel is known, on damaged copies
// of it, and on the committed art sheets. The built file settles row order, nibble order and
// colour order; the sheets are checked only for size and for the presence of the key colour. Files
// travel as byte vectors, and one that cannot be opened arrives as an empty vector.
std::vector<uint8_t> ReadArt(const char* name) {
    std::ifstream file(std::string(ZORBEK_ART_DIR) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

// Stores the low byte first: 0x123456 in four bytes is 56 34 12 00, which a palette entry reads as
// blue, green, red and 0. Writing past the end throws, because of at().
void PutLittle(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

// A 3 x 2 image of 4 bits per pixel, stored bottom-up as BMP files are: the
// bottom row holds palette entries 2, 3, 1, the top row 1, 0, 2; each row is
// padded to four bytes.
std::vector<uint8_t> SmallFourBitFile() {
    const size_t paletteAt = 14 + 40;
    // The palette has room for 16 entries although the header will count only four. Pixels
    // therefore start at 54 + 64 = 118, not at 70, and a decoder must take the offset from the
    // header.
    const size_t pixelsAt = paletteAt + 16 * 4;
    // The zero fill also supplies the fields not set below, among them compression 0 for plain
    // pixels, and the row padding.
    std::vector<uint8_t> bytes(pixelsAt + 2 * 4, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLittle(bytes, 2, static_cast<uint32_t>(bytes.size()), 4);
    PutLittle(bytes, 10, static_cast<uint32_t>(pixelsAt), 4);
    PutLittle(bytes, 14, 40, 4);
    PutLittle(bytes, 18, 3, 4);
    // A positive height means that the bottom row is stored first.
    PutLittle(bytes, 22, 2, 4);
    PutLittle(bytes, 26, 1, 2);
    PutLittle(bytes, 28, 4, 2);
    PutLittle(bytes, 46, 4, 4);                    // four palette entries stored
    PutLittle(bytes, paletteAt + 0, 0x000000, 4);  // blue, green, red, 0
    PutLittle(bytes, paletteAt + 4, 0xFF00FF, 4);
    PutLittle(bytes, paletteAt + 8, 0x123456, 4);
    PutLittle(bytes, paletteAt + 12, 0xABCDEF, 4);
    // The high nibble is the left pixel: 0x23 gives entries 2 and 3, and 0x10 gives 1 with its low
    // nibble unused. Three pixels take two bytes, padded to four, so the top row starts at
    // pixelsAt + 4.
    bytes[pixelsAt] = 0x23;  // bottom row
    bytes[pixelsAt + 1] = 0x10;
    bytes[pixelsAt + 4] = 0x10;  // top row
    bytes[pixelsAt + 5] = 0x20;
    return bytes;
}

TEST(BmpSheet, RowsFromTheTopPixelsFromTheHighNibble) {
    const std::vector<uint8_t> file = SmallFourBitFile();
    DecodedImage image;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), image));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    const std::vector<uint32_t> expected = {0xFF00FF, 0x000000, 0x123456,
                                            0x123456, 0xABCDEF, 0xFF00FF};
    EXPECT_EQ(image.pixels, expected);
}

TEST(BmpSheet, FilesCutShortOrOfOtherKindsAreRefused) {
    std::vector<uint8_t> file = SmallFourBitFile();
    DecodedImage image;
    // The missing byte is only padding of the last stored row, yet the file must still be refused.
    EXPECT_FALSE(DecodeBmp(file.data(), file.size() - 1, image));
    EXPECT_TRUE(image.pixels.empty());
    std::vector<uint8_t> compressed = file;
    PutLittle(compressed, 30, 2, 4);  // run-length coded 4-bit
    EXPECT_FALSE(DecodeBmp(compressed.data(), compressed.size(), image));
    std::vector<uint8_t> notBmp = file;
    notBmp[0] = 'P';
    EXPECT_FALSE(DecodeBmp(notBmp.data(), notBmp.size(), image));
}

struct Sheet {
    const char* file;
    int32_t width, height;
    bool keyed;
};

class CommittedSheets : public testing::TestWithParam<Sheet> {};

// The sizes the sprite addressing rests on, and magenta in exactly the keyed sheets.
TEST_P(CommittedSheets, DecodeToTheirSizes) {
    const std::vector<uint8_t> file = ReadArt(GetParam().file);
    DecodedImage image;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), image));
    EXPECT_EQ(image.width, GetParam().width);
    EXPECT_EQ(image.height, GetParam().height);
    bool hasKey = false;
    // One magenta pixel is enough; a sheet listed as not keyed must hold none at all.
    for (uint32_t pixel : image.pixels) hasKey |= pixel == 0xFF00FF;
    EXPECT_EQ(hasKey, GetParam().keyed);
}

// SaverResources expects the same sizes of the bitmaps inside the saver, so a resized sheet needs
// changing in both tests.
INSTANTIATE_TEST_SUITE_P(Art, CommittedSheets,
                         testing::Values(Sheet{"player_sheet.bmp", 480, 216, true},
                                         Sheet{"bomb_sheet.bmp", 48, 16, true},
                                         Sheet{"wall_sheet.bmp", 144, 16, true},
                                         Sheet{"flame_sheet.bmp", 448, 16, true},
                                         Sheet{"icon_strip.bmp", 32, 16, false},
                                         Sheet{"preview.bmp", 150, 110, false}));

}  // namespace
