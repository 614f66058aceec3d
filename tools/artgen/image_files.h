// Encoders for the files the Windows build embeds (paletted BMP, 4-bit ICO)
// and for the PNG contact sheets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

using Bytes = std::vector<uint8_t>;

struct Indexed {
    int width = 0, height = 0;
    std::vector<Rgb> palette;  // exactly 1 << bitsPerPixel entries
    std::vector<uint8_t> index;
};

// Maps a canvas onto a palette of 1 << bitsPerPixel entries. With Magenta,
// entry 0 is the key colour and stands for exactly the transparent pixels;
// with IconMask, entry 0 is black (the XOR value under a set AND bit) and
// likewise stands for transparency only; with None the canvas must be fully
// opaque. Fails (empty palette, message in error) if the colours do not fit or
// an opaque pixel is magenta or close enough to be keyed out on a 16-bit screen.
enum class Keying { Magenta, None, IconMask };
Indexed Palettize(const Canvas& canvas, int bitsPerPixel, Keying keying, std::string& error);

Bytes EncodeBmp(const Indexed& image, int bitsPerPixel);
// One ICO file holding the images in order (each 4 bits per pixel, keyed
// with Keying::IconMask).
Bytes EncodeIco(const std::vector<Indexed>& images);
// 8-bit paletted PNG with stored deflate blocks.
Bytes EncodePng(const Canvas& canvas, std::string& error);

bool WriteFile(const std::string& path, const Bytes& bytes);
