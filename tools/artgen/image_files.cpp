/*
 * Turns canvases into the bytes of BMP, ICO and PNG files and writes such bytes to disk. Palettize
 * comes first: it collects the opaque colours and gives each pixel an index, and the encoders rely
 * on its full-length palette and in-range indexes. BMP and ICO share one DIB writer with
 * little-endian fields, while PNG uses big-endian fields and checksummed chunks. Failure travels
 * as an empty palette or empty bytes, with the reason in error.
 */
#include "image_files.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Low byte first; bits above the lowest 16 are dropped.
void Put16(Bytes& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutBe32(Bytes& out, uint32_t v) {
    out.push_back(v >> 24);
    out.push_back((v >> 16) & 0xFF);
    out.push_back((v >> 8) & 0xFF);
    out.push_back(v & 0xFF);
}

// Red is the most significant part, so a map with this key sorts by red, then green, then blue,
// and the palette order does not depend on where colours appear in the picture.
uint32_t RgbKey(Rgb c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

// A 5-6-5 screen folds these onto magenta, so an opaque pixel must stay clear of them.
bool NearMagenta(Rgb c) { return c.r >= 0xF8 && c.g < 0x04 && c.b >= 0xF8; }

// Rows are padded to whole 32-bit units: 16 pixels at 4 bits are 64 bits or 8 bytes, while at 1
// bit they still take 4 bytes.
int RowStride(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

// BITMAPINFOHEADER, palette and bottom-up pixel rows; the DIB part shared by BMP and ICO.
void PutDib(Bytes& out, const Indexed& image, int bitsPerPixel, int headerHeight,
            uint32_t imageBytes) {
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(image.width));
    // A positive height declares bottom-up rows, matching the loop below. For an icon it is twice
    // image.height, because it counts the AND mask too.
    Put32(out, static_cast<uint32_t>(headerHeight));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bitsPerPixel));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageBytes);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, static_cast<uint32_t>(image.palette.size()));
    Put32(out, 0);
    for (Rgb c : image.palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    const int stride = RowStride(image.width, bitsPerPixel);
    for (int y = image.height - 1; y >= 0; --y) {
        Bytes row(static_cast<size_t>(stride), 0);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t v = image.index[static_cast<size_t>(y) * image.width + x];
            // Depths other than 8 are packed as 4 bits, the left pixel in the high half: indexes 3
            // and 10 give 0x3A. An index above 15 would spill into its neighbour, which a 4-bit
            // Palettize rules out.
            if (bitsPerPixel == 8)
                row[x] = v;
            else
                row[x / 2] |= (x % 2 == 0) ? uint8_t(v << 4) : v;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

// The inversion on entry undoes the one on return, so passing an earlier result as crc continues
// the checksum over further data.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// The length counts the data alone, but the CRC covers the type as well, hence the joined buffer.
// type must have at least four characters.
void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBe32(out, Crc32(typed.data(), typed.size()));
}

}  // namespace

// Works in two passes: the first checks pixels and gathers distinct colours, the second writes
// indexes once the palette order is settled.
Indexed Palettize(const Canvas& canvas, int bitsPerPixel, Keying keying, std::string& error) {
    Indexed image;
    image.width = canvas.width;
    image.height = canvas.height;
    const size_t capacity = size_t(1) << bitsPerPixel;
    std::map<uint32_t, Rgb> used;
    for (size_t i = 0; i < canvas.color.size(); ++i) {
        if (!canvas.opaque[i]) {
            if (keying == Keying::None) {
                error = "transparent pixel in an unkeyed picture";
                return Indexed{};
            }
            continue;
        }
        const Rgb c = canvas.color[i];
        if (NearMagenta(c)) {
            error = "opaque pixel at or near the key colour";
            return Indexed{};
        }
        used[RgbKey(c)] = c;
    }
    std::vector<Rgb> palette;
    // The reserved entry uses up one place, so a keyed 4-bit image holds 15 opaque colours; with
    // 16 the message says it needs 17 and has room for 16.
    if (keying == Keying::Magenta) palette.push_back(KeyMagenta);
    if (keying == Keying::IconMask) palette.push_back(Black);
    for (const auto& entry : used) palette.push_back(entry.second);
    if (palette.size() > capacity) {
        error = "needs " + std::to_string(palette.size()) + " colours, has room for " +
                std::to_string(capacity);
        return Indexed{};
    }
    // Entry 0 of a keyed image stands for transparency alone; an opaque black
    // pixel of an icon gets its own black entry.
    const size_t firstOpaque = keying == Keying::None ? 0 : 1;
    std::map<uint32_t, uint8_t> lookup;
    for (size_t i = firstOpaque; i < palette.size(); ++i)
        lookup[RgbKey(palette[i])] = static_cast<uint8_t>(i);
    image.palette = palette;
    // Padding comes after lookup is built, so a filler black never becomes the index of a real
    // pixel.
    image.palette.resize(capacity, Black);
    image.index.resize(canvas.color.size());
    // The first pass put each opaque colour into the palette, so lookup finds an entry for it and
    // adds none.
    for (size_t i = 0; i < canvas.color.size(); ++i)
        image.index[i] = canvas.opaque[i] ? lookup[RgbKey(canvas.color[i])] : 0;
    return image;
}

Bytes EncodeBmp(const Indexed& image, int bitsPerPixel) {
    const uint32_t imageBytes =
        static_cast<uint32_t>(RowStride(image.width, bitsPerPixel) * image.height);
    // Pixel data starts after the file header, the info header and four bytes per palette entry:
    // 118 for 16 colours, 1078 for 256.
    const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(image.palette.size());
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageBytes);
    Put32(out, 0);
    Put32(out, offset);
    PutDib(out, image, bitsPerPixel, image.height, imageBytes);
    return out;
}

// Each body is a DIB with its colour rows followed by a 1-bit AND mask. Bodies are built before
// the directory because its entries need their sizes.
Bytes EncodeIco(const std::vector<Indexed>& images) {
    std::vector<Bytes> bodies;
    for (const Indexed& image : images) {
        const int xorStride = RowStride(image.width, 4), andStride = RowStride(image.width, 1);
        // For 32 x 32 this is (16 + 4) * 32 = 640 bytes.
        const uint32_t imageBytes = static_cast<uint32_t>((xorStride + andStride) * image.height);
        Bytes body;
        PutDib(body, image, 4, image.height * 2, imageBytes);
        for (int y = image.height - 1; y >= 0; --y) {
            Bytes row(static_cast<size_t>(andStride), 0);
            for (int x = 0; x < image.width; ++x)
                if (image.index[static_cast<size_t>(y) * image.width + x] == 0)
                    row[x / 8] |= uint8_t(0x80 >> (x % 8));
            body.insert(body.end(), row.begin(), row.end());
        }
        bodies.push_back(body);
    }
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(images.size()));
    // Bodies follow the directory in the same order. With 32 and 16 pixel icons the first starts
    // at 6 + 32 = 38 and, being 744 bytes long, puts the second at 782.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<uint8_t>(images[i].width));
        out.push_back(static_cast<uint8_t>(images[i].height));
        out.push_back(16);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 4);
        Put32(out, static_cast<uint32_t>(bodies[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const Bytes& body : bodies) out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes EncodePng(const Canvas& canvas, std::string& error) {
    // Works on a copy in which transparent pixels become opaque black, since Keying::None rejects
    // transparency. More than 256 colours or an opaque near-magenta pixel still fails.
    Canvas onBlack = canvas;
    for (size_t i = 0; i < onBlack.color.size(); ++i)
        if (!onBlack.opaque[i]) onBlack.color[i] = Black;
    std::fill(onBlack.opaque.begin(), onBlack.opaque.end(), 1);
    const Indexed image = Palettize(onBlack, 8, Keying::None, error);
    if (image.palette.empty()) return Bytes{};

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBe32(header, static_cast<uint32_t>(image.width));
    PutBe32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit palette indices, no interlace
    PutChunk(out, "IHDR", header);
    Bytes palette;
    for (Rgb c : image.palette) palette.insert(palette.end(), {c.r, c.g, c.b});
    PutChunk(out, "PLTE", palette);

    Bytes raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), image.index.begin() + static_cast<long>(y) * image.width,
                   image.index.begin() + static_cast<long>(y + 1) * image.width);
    }
    Bytes zlib = {0x78, 0x01};
    // Stored blocks hold at most 65535 bytes, so 70000 bytes become blocks of 65535 and 4465, the
    // last flagged 1. The pos == 0 test gives empty input its one final block, and the break below
    // then ends the loop.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        const size_t len = std::min<size_t>(65535, raw.size() - pos);
        zlib.push_back(pos + len == raw.size() ? 1 : 0);
        Put16(zlib, static_cast<uint32_t>(len));
        // The complement of the length is required by the format, and decoders check it.
        Put16(zlib, static_cast<uint32_t>(~len & 0xFFFF));
        zlib.insert(zlib.end(), raw.begin() + static_cast<long>(pos),
                    raw.begin() + static_cast<long>(pos + len));
        pos += len;
        if (len == 0) break;
    }
    // Adler-32 runs over the uncompressed bytes, filter bytes included, and is stored big-endian,
    // unlike the block lengths.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(zlib, (b << 16) | a);
    PutChunk(out, "IDAT", zlib);
    PutChunk(out, "IEND", Bytes{});
    return out;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; its result also
    // catches data that fails to flush.
    return std::fclose(file) == 0 && ok;
}
