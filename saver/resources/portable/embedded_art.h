// The committed sheets, built into the executable as the BMP files they are.
#pragma once
#include <cstddef>

struct EmbeddedFile {
    const unsigned char* bytes;
    size_t size;
};

extern const EmbeddedFile PlayerSheetFile;
extern const EmbeddedFile BombSheetFile;
extern const EmbeddedFile WallSheetFile;
extern const EmbeddedFile FlameSheetFile;
