// Checks the committed art: it is what the generator draws today, and every
// file has the layout, depth and key-colour rules the saver and installer rely on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string SourceRoot = ZORBEK_SOURCE_ROOT;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector rather than an error, so callers check the size or emptiness themselves.
Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// BMP and ICO fields are little-endian, low byte first: E0 01 reads as 0x01E0 = 480. There is no
// range check here, so the caller must know that the bytes exist.
uint32_t U16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t U32(const Bytes& b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }
// Width and height are signed fields in the header. A negative height would mean rows stored top
// first.
int32_t S32(const Bytes& b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

// A paletted DIB as read back from a file.
struct Dib {
    // These stay zero when a file is too short to read. Tests therefore assert the width before
    // they call At, which does no range check of its own.
    int width = 0, height = 0, bits = 0;
    std::vector<Rgb> palette;
    std::vector<int> index;  // top row first
    Rgb At(int x, int y) const {
        return palette[static_cast<size_t>(index[static_cast<size_t>(y) * width + x])];
    }
};

// Reads the DIB at `at` (BITMAPINFOHEADER, palette, rows); rowsHeight is the
// height of the colour rows, which for an icon is half the header's height.
Dib ReadDib(const Bytes& b, size_t at, int rowsHeight) {
    // The fixed offsets are those of BITMAPINFOHEADER: width at 4, bits per pixel at 14, colours
    // used at 32.
    Dib d;
    d.width = S32(b, at + 4);
    d.height = rowsHeight;
    d.bits = static_cast<int>(U16(b, at + 14));
    // A colour count of zero means a full palette: 16 entries at 4 bits, 256 at 8 bits.
    const size_t colours = U32(b, at + 32) ? U32(b, at + 32) : (size_t(1) << d.bits);
    // The header's first field is its own size, so the palette starts that many bytes after it.
    size_t p = at + U32(b, at);
    // A palette entry is four bytes in the order blue, green, red, unused, hence the reversed
    // indices.
    for (size_t i = 0; i < colours; ++i, p += 4) d.palette.push_back(Rgb{b[p + 2], b[p + 1], b[p]});
    // Rows are padded to a multiple of four bytes. At 8 bits a width of 150 gives (1200 + 31) / 32
    // = 38 words, or 152 bytes.
    const size_t stride = ((static_cast<size_t>(d.width) * d.bits + 31) / 32) * 4;
    d.index.resize(static_cast<size_t>(d.width) * d.height);
    for (int y = 0; y < d.height; ++y) {
        // The file stores the bottom row first, so picture row 0 is the last one in the data.
        const size_t row = p + static_cast<size_t>(d.height - 1 - y) * stride;
        for (int x = 0; x < d.width; ++x) {
            // At 4 bits a byte holds two pixels, the left one in the high half: x = 5 is the low
            // half of byte 2.
            const int v =
                d.bits == 8 ? b[row + x] : (x % 2 == 0 ? b[row + x / 2] >> 4 : b[row + x / 2] & 15);
            d.index[static_cast<size_t>(y) * d.width + x] = v;
        }
    }
    return d;
}

// The DIB follows the 14-byte file header, so its height field, at 8 within the DIB, sits at 22 in
// the file. 54 is both headers together, 14 + 40.
Dib ReadBmp(const std::string& relative) {
    const Bytes b = ReadAll(SourceRoot + "/" + relative);
    if (b.size() < 54) return Dib{};
    return ReadDib(b, 14, S32(b, 22));
}

// Pure magenta marks a transparent pixel in the keyed sheets.
bool IsKey(Rgb c) { return c == Rgb{255, 0, 255}; }

// keyed tells whether the palette must hold the key colour exactly once or not at all.
struct SheetRule {
    const char* path;
    int width, height, bits;
    bool keyed;
};
// Sheet sizes follow from their cells: the player sheet is 20 x 24 by 9 x 24, the wall sheet nine
// cells of 16, and the flame sheet 7 shapes x 4 steps = 28 cells of 16.
const SheetRule Sheets[] = {
    {"saver/resources/art/player_sheet.bmp", 480, 216, 8, true},
    {"saver/resources/art/bomb_sheet.bmp", 48, 16, 4, true},
    {"saver/resources/art/icon_strip.bmp", 32, 16, 4, false},
    {"saver/resources/art/wall_sheet.bmp", 144, 16, 4, true},
    {"saver/resources/art/flame_sheet.bmp", 448, 16, 4, true},
    {"saver/resources/art/preview.bmp", 150, 110, 8, false},
    {"installer/art/installer_picture.bmp", 81, 225, 8, false},
};

TEST(CommittedArt, IsWhatTheGeneratorDraws) {
    const std::string regenerated = ZORBEK_REGENERATED_ROOT;
    // The folder is emptied first because the pictures below docs/art are found by listing it. A
    // file left from an earlier run would otherwise be compared as if it had just been drawn.
    std::filesystem::remove_all(regenerated);
    std::string error;
    ASSERT_TRUE(GenerateArt(regenerated, error)) << error;
    // The icons are named here because the rules in Sheets describe bitmaps only.
    std::vector<std::string> files = {"installer/art/installer.ico",
                                      "installer/art/installer_small.ico"};
    for (const SheetRule& sheet : Sheets) files.push_back(sheet.path);
    for (const auto& png : std::filesystem::directory_iterator(regenerated + "/docs/art"))
        files.push_back("docs/art/" + png.path().filename().string());
    for (const std::string& file : files) {
        const Bytes committed = ReadAll(SourceRoot + "/" + file);
        // Checked apart from the comparison: a file absent on both sides would read as empty twice
        // and compare equal.
        EXPECT_FALSE(committed.empty()) << file << " is not committed";
        EXPECT_TRUE(committed == ReadAll(regenerated + "/" + file))
            << file << " differs from the generator's output";
    }
}

TEST(CommittedArt, BitmapsHaveTheirSizeDepthAndKeyColour) {
    for (const SheetRule& rule : Sheets) {
        SCOPED_TRACE(rule.path);
        const Bytes b = ReadAll(SourceRoot + "/" + rule.path);
        // Stops this test before the fixed header offsets below are read from a file too short to
        // hold them.
        ASSERT_GE(b.size(), 54u);
        // Four bytes for each of 2^bits entries: 64 at 4 bits, 1024 at 8 bits.
        const size_t paletteBytes = 4u << rule.bits;
        const size_t stride = ((static_cast<size_t>(rule.width) * rule.bits + 31) / 32) * 4;
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(U32(b, 2), b.size());
        // The pixel data must follow the headers and a full palette directly: at 118 in a 4-bit
        // file, at 1078 in an 8-bit one.
        EXPECT_EQ(U32(b, 10), 54 + paletteBytes);
        EXPECT_EQ(U32(b, 14), 40u);
        EXPECT_EQ(S32(b, 18), rule.width);
        EXPECT_EQ(S32(b, 22), rule.height);  // positive: bottom-up rows
        EXPECT_EQ(U16(b, 26), 1u);
        EXPECT_EQ(U16(b, 28), static_cast<uint32_t>(rule.bits));
        EXPECT_EQ(U32(b, 30), 0u);  // uncompressed
        // No bytes may follow the rows. The bomb sheet has a stride of 24, so its size is 54 + 64
        // + 24 x 16 = 502.
        EXPECT_EQ(b.size(), 54 + paletteBytes + stride * rule.height);

        const Dib d = ReadBmp(rule.path);
        ASSERT_EQ(d.palette.size(), size_t(1) << rule.bits);
        int keyEntries = 0, keyedPixels = 0;
        for (Rgb c : d.palette) keyEntries += IsKey(c);
        // Uses are counted per entry because a full-size palette may hold entries that no pixel
        // refers to, and those need not keep clear of the key.
        std::vector<int> uses(d.palette.size(), 0);
        for (int v : d.index) ++uses[static_cast<size_t>(v)];
        for (size_t i = 0; i < d.palette.size(); ++i) {
            if (IsKey(d.palette[i])) keyedPixels += uses[i];
            // A 16-bit screen folds these onto the key: no opaque pixel may come near it.
            const Rgb c = d.palette[i];
            // With 5, 6 and 5 bits per channel, 250, 2, 255 becomes 31, 0, 31, exactly what the
            // key 255, 0, 255 becomes, so such a pixel would turn transparent.
            if (uses[i] && !IsKey(c)) {
                EXPECT_FALSE(c.r >= 0xF8 && c.g < 0x04 && c.b >= 0xF8) << "entry " << i;
            }
        }
        if (rule.keyed) {
            // A single key entry means that one index alone stands for transparency, and at least
            // one pixel must use it.
            EXPECT_EQ(keyEntries, 1);
            EXPECT_GT(keyedPixels, 0);
        } else {
            EXPECT_EQ(keyEntries, 0);
        }
    }
}

// Counts the pixels of a square that are not the key colour. With nonBlack set, pixels with all
// three channels below 40 are left out too, so outlines do not count as filling. The square must
// lie inside the sheet.
int Opaque(const Dib& d, int x0, int y0, int size, bool nonBlack = false) {
    int n = 0;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) {
            const Rgb c = d.At(x, y);
            if (!IsKey(c) && !(nonBlack && c.r < 40 && c.g < 40 && c.b < 40)) ++n;
        }
    return n;
}

// A row is a skin and a column a pose. The 23 x 23 figure sits at the top left of its 24 x 24
// cell, leaving the cell's last column and last row for the red lines.
TEST(PlayerSheet, CellsHaveSeparatorsAndEveryFrameIsDrawnWithAMargin) {
    const Dib d = ReadBmp("saver/resources/art/player_sheet.bmp");
    ASSERT_EQ(d.width, 480);
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 20; ++col) {
            const int x0 = col * 24, y0 = row * 24;
            for (int i = 0; i < 24; ++i) {
                EXPECT_EQ(d.At(x0 + 23, y0 + i), SeparatorRed) << "row " << row << " col " << col;
                EXPECT_EQ(d.At(x0 + i, y0 + 23), SeparatorRed) << "row " << row << " col " << col;
            }
            EXPECT_GT(Opaque(d, x0, y0, 23), 15) << "row " << row << " col " << col << " is empty";
            // A one-pixel margin inside the sprite: nothing is cut off at its edge.
            EXPECT_EQ(Opaque(d, x0, y0, 23) - Opaque(d, x0 + 1, y0 + 1, 21), 0)
                << "row " << row << " col " << col << " touches its edge";
        }
}

// The standing front pose is also the skin's icon on the panel and in the
// skin list: it must be solid and differ from every other skin's icon.
TEST(PlayerSheet, SkinIconsAreSolidAndDistinct) {
    const Dib d = ReadBmp("saver/resources/art/player_sheet.bmp");
    ASSERT_EQ(d.width, 480);
    std::vector<std::vector<int>> icons;
    for (int skin = 0; skin < 9; ++skin) {
        // Column 0 holds the standing front pose. More than 140 of its 529 pixels must be neither
        // transparent nor near black.
        EXPECT_GT(Opaque(d, 0, skin * 24, 23, true), 140) << "skin " << skin;
        std::vector<int> icon;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 23; ++x) {
                const Rgb c = d.At(x, skin * 24 + y);
                // Transparent becomes -1, which no packed colour can equal; black packs to 0 and
                // stays distinct from it.
                icon.push_back(IsKey(c) ? -1 : (c.r << 16 | c.g << 8 | c.b));
            }
        icons.push_back(icon);
    }
    // Starting b after a compares each of the 36 pairs once and never a skin with itself.
    for (int a = 0; a < 9; ++a)
        for (int b = a + 1; b < 9; ++b) {
            int differing = 0;
            for (size_t i = 0; i < icons[a].size(); ++i) differing += icons[a][i] != icons[b][i];
            EXPECT_GT(differing, 60) << "skins " << a << " and " << b << " look alike";
        }
}

// The two stepping poses of each facing differ from the standing pose and from each other.
TEST(PlayerSheet, SteppingPosesMove) {
    const Dib d = ReadBmp("saver/resources/art/player_sheet.bmp");
    ASSERT_EQ(d.width, 480);
    // Counts the places where two cells of one row differ, by colour and not by palette index, so
    // two entries of equal colour count as the same.
    auto differing = [&](int row, int a, int b) {
        int n = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 23; ++x)
                n += !(d.At(a * 24 + x, row * 24 + y) == d.At(b * 24 + x, row * 24 + y));
        return n;
    };
    for (int row = 0; row < 9; ++row)
        for (int facing = 0; facing < 4; ++facing) {
            // Each facing takes three columns, the standing pose first: facing 2 stands in column
            // 6 and steps in columns 7 and 8. The dying poses from column 12 on are not touched
            // here.
            const int stand = facing * 3;
            EXPECT_GT(differing(row, stand, stand + 1), 8) << "row " << row << " facing " << facing;
            EXPECT_GT(differing(row, stand, stand + 2), 8) << "row " << row << " facing " << facing;
            EXPECT_GT(differing(row, stand + 1, stand + 2), 8)
                << "row " << row << " facing " << facing;
        }
}

// Frames 0 to 2 still fill the cell, 16 x 16 = 256 pixels. From frame 3 on each has strictly fewer
// than the one before, and the last keeps between 1 and 31.
TEST(WallSheet, CrumblingLosesMoreOfTheCellEachFrame) {
    const Dib d = ReadBmp("saver/resources/art/wall_sheet.bmp");
    ASSERT_EQ(d.width, 144);
    for (int frame = 0; frame <= 2; ++frame)
        EXPECT_EQ(Opaque(d, frame * 16, 0, 16), 256) << "frame " << frame;
    for (int frame = 3; frame <= 8; ++frame)
        EXPECT_LT(Opaque(d, frame * 16, 0, 16), Opaque(d, (frame - 1) * 16, 0, 16))
            << "frame " << frame;
    EXPECT_GT(Opaque(d, 8 * 16, 0, 16), 0);
    EXPECT_LT(Opaque(d, 8 * 16, 0, 16), 256 / 8);
}

// The opaque run of one edge line of a flame frame: first and last pixel.
struct Span {
    // -1 means that the line has no opaque pixel. Only the ends are kept, so a gap within the run
    // does not show.
    int first = -1, last = -1;
};
// With column set, line is an x inside the cell and the scan runs down it; otherwise line is a y
// and the scan runs across.
Span EdgeSpan(const Dib& d, int frame, bool column, int line) {
    Span s;
    for (int i = 0; i < 16; ++i) {
        const Rgb c = column ? d.At(frame * 16 + line, i) : d.At(frame * 16 + i, line);
        if (IsKey(c)) continue;
        if (s.first < 0) s.first = i;
        s.last = i;
    }
    return s;
}

TEST(FlameSheet, StepsThinOutAndArmsJoinAcrossCells) {
    const Dib d = ReadBmp("saver/resources/art/flame_sheet.bmp");
    ASSERT_EQ(d.width, 448);
    // The order is that of the shapes in the sheet, since the values are used to find cells:
    // Horizontal at step 2 is cell 5 x 4 + 2 = 22, which starts at x = 352.
    enum { EndUp, EndRight, EndDown, EndLeft, Vertical, Horizontal, Centre };
    for (int shape = 0; shape < 7; ++shape)
        for (int step = 1; step < 4; ++step)
            EXPECT_LT(Opaque(d, (shape * 4 + step) * 16, 0, 16),
                      Opaque(d, (shape * 4 + step - 1) * 16, 0, 16))
                << "shape " << shape << " step " << step;

    // Two cells side by side: the right edge of `left` touches the left edge of
    // `right` (or bottom edge of `upper` the top edge of `lower`).
    struct Join {
        // first is the left or upper cell and second the right or lower one.
        int first, second;
        bool horizontal;
    };
    const Join joins[] = {
        {Centre, Horizontal, true}, {Horizontal, Horizontal, true}, {Horizontal, EndRight, true},
        {Centre, EndRight, true},   {Horizontal, Centre, true},     {EndLeft, Horizontal, true},
        {EndLeft, Centre, true},    {Centre, Vertical, false},      {Vertical, Vertical, false},
        {Vertical, EndDown, false}, {Centre, EndDown, false},       {Vertical, Centre, false},
        {EndUp, Vertical, false},   {EndUp, Centre, false},
    };
    for (const Join& j : joins)
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE("shapes " + std::to_string(j.first) + " and " + std::to_string(j.second) +
                         " step " + std::to_string(step));
            const Span a = EdgeSpan(d, j.first * 4 + step, j.horizontal, 15);
            const Span b = EdgeSpan(d, j.second * 4 + step, j.horizontal, 0);
            // Two empty edges would both give -1 and pass the comparisons below, so each edge must
            // have an opaque pixel first.
            ASSERT_GE(a.first, 0);
            ASSERT_GE(b.first, 0);
            EXPECT_LE(std::abs(a.first - b.first), 1);
            EXPECT_LE(std::abs(a.last - b.last), 1);
        }
    // Every piece meets the band cells with the very same edge line.
    for (int step = 0; step < 4; ++step)
        for (int i = 0; i < 16; ++i) {
            auto at = [&](int shape, int x, int y) { return d.At((shape * 4 + step) * 16 + x, y); };
            EXPECT_EQ(at(EndRight, 0, i), at(Horizontal, 0, i));
            EXPECT_EQ(at(Centre, 0, i), at(Horizontal, 0, i));
            EXPECT_EQ(at(EndLeft, 15, i), at(Horizontal, 15, i));
            EXPECT_EQ(at(Centre, 15, i), at(Horizontal, 15, i));
            EXPECT_EQ(at(EndDown, i, 0), at(Vertical, i, 0));
            EXPECT_EQ(at(Centre, i, 0), at(Vertical, i, 0));
            EXPECT_EQ(at(EndUp, i, 15), at(Vertical, i, 15));
            EXPECT_EQ(at(Centre, i, 15), at(Vertical, i, 15));
        }
}

TEST(BombSheet, SparkLightsAndTheLastFrameSwells) {
    const Dib d = ReadBmp("saver/resources/art/bomb_sheet.bmp");
    ASSERT_EQ(d.width, 48);
    // Looks only at the upper right 8 x 8 quarter of the frame, where the spark is expected, and
    // counts pixels that are strongly red with little green or blue.
    auto redSparks = [&](int frame) {
        int n = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 16; ++x) {
                const Rgb c = d.At(frame * 16 + x, y);
                n += !IsKey(c) && c.r > 200 && c.g < 80 && c.b < 60;
            }
        return n;
    };
    EXPECT_EQ(redSparks(0), 0);
    EXPECT_GT(redSparks(1), 0);
    EXPECT_GT(redSparks(2), 0);
    // The third frame, at x = 32, must cover more pixels than the second, at x = 16.
    EXPECT_GT(Opaque(d, 32, 0, 16), Opaque(d, 16, 0, 16));
}

// bytes holds the whole image as stored in the icon file: header, palette, colour rows, then mask
// rows.
struct IconImage {
    int width = 0, height = 0, bits = 0;
    Bytes bytes;
};

std::vector<IconImage> ReadIco(const std::string& relative) {
    const Bytes b = ReadAll(SourceRoot + "/" + relative);
    std::vector<IconImage> images;
    // An icon file starts with a zero word, type 1 and the number of images. Anything else gives
    // an empty list, on which the callers' size checks fail.
    if (b.size() < 6 || U16(b, 0) != 0 || U16(b, 2) != 1) return images;
    for (uint32_t i = 0; i < U16(b, 4); ++i) {
        // Directory entries of 16 bytes each follow the 6-byte header.
        const size_t e = 6 + 16 * i;
        IconImage image;
        image.width = b[e];
        image.height = b[e + 1];
        EXPECT_EQ(b[e + 2], 16) << "colour count";
        EXPECT_EQ(U16(b, e + 6), 4u) << "bits per pixel";
        const size_t size = U32(b, e + 8), offset = U32(b, e + 12);
        // An entry that points past the end of the file drops the whole list, including images
        // already read.
        if (offset + size > b.size()) return {};
        image.bytes.assign(b.begin() + static_cast<long>(offset),
                           b.begin() + static_cast<long>(offset + size));
        EXPECT_EQ(S32(image.bytes, 4), image.width);
        EXPECT_EQ(S32(image.bytes, 8), 2 * image.height);  // colour rows and mask rows
        image.bits = static_cast<int>(U16(image.bytes, 14));
        // Colour rows take 4 bits per pixel and mask rows 1, each padded to four bytes: 16 and 4
        // bytes at 32 pixels, 8 and 4 at 16 pixels.
        const size_t xorStride = ((image.width * 4 + 31) / 32) * 4,
                     andStride = ((image.width + 31) / 32) * 4;
        // Header, 16 palette entries and both sets of rows: 744 bytes for the 32-pixel image, 296
        // for the 16-pixel one.
        EXPECT_EQ(size, 40 + 64 + (xorStride + andStride) * image.height);
        images.push_back(image);
    }
    return images;
}

TEST(InstallerIcons, GroupsHoldTheirSizesAndShareTheSmallPicture) {
    const std::vector<IconImage> big = ReadIco("installer/art/installer.ico");
    const std::vector<IconImage> small = ReadIco("installer/art/installer_small.ico");
    ASSERT_EQ(big.size(), 2u);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(big[0].width, 32);
    EXPECT_EQ(big[0].height, 32);
    EXPECT_EQ(big[1].width, 16);
    EXPECT_EQ(big[1].height, 16);
    for (const IconImage& image : {big[0], big[1], small[0]}) EXPECT_EQ(image.bits, 4);
    // The 16-pixel picture must be the same byte for byte in both files.
    EXPECT_TRUE(small[0].bytes == big[1].bytes);
    // Transparent pixels (mask bit set) must be black in the colour rows, or the
    // screen under them is inverted; and the picture must not be blank.
    for (const IconImage& image : {big[0], big[1]}) {
        // The image's own height is passed because the header's counts the mask rows too.
        const Dib pixels = ReadDib(image.bytes, 0, image.height);
        const size_t xorStride = ((image.width * 4 + 31) / 32) * 4,
                     andStride = ((image.width + 31) / 32) * 4;
        // The mask begins after the colour rows: at 104 + 16 x 32 = 616 in the 32-pixel image.
        const size_t mask = 40 + 64 + xorStride * image.height;
        int drawn = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                // Mask rows are also stored bottom first, and the leftmost pixel is the highest
                // bit: x = 10 is bit 0x20 of the row's second byte.
                const bool transparent =
                    image.bytes[mask + (image.height - 1 - y) * andStride + x / 8] &
                    (0x80 >> (x % 8));
                const Rgb colour = pixels.At(x, y);
                if (transparent)
                    EXPECT_EQ(colour, Black) << image.width << " px icon at " << x << "," << y;
                else
                    ++drawn;
            }
        EXPECT_GT(drawn, image.width * image.height / 4) << image.width << " px icon";
    }
}

}  // namespace
