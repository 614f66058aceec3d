#include "sim/geometry.h"

#include "shell/settings.h"
#include "sim/random.h"

ArenaRect Arena;
int32_t GridCols;
int32_t GridRows;

void MeasureArena(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Arena = ArenaRect{left, top, right, bottom};
    // A partial column or row at the right or bottom edge is not counted.
    GridCols = (right - left) / 16;
    GridRows = (bottom - top) / 16;
}

int32_t SnapToCell(int32_t v) { return (v / 16) * 16 + 8; }

bool RectsOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1,
                  int32_t x2, int32_t y2, int32_t w2, int32_t h2) {
    if (w1 <= 0 || h1 <= 0 || w2 <= 0 || h2 <= 0) return false;
    return x2 + w2 > x1 && y2 + h2 > y1 && x1 + w1 > x2 && y1 + h1 > y2;
}

int32_t PickSkin() {
    int32_t k = GameRandom.Next() % Settings.SkinCount;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        if ((Settings.SkinSelect & (1u << skin)) == 0) continue;
        if (k == 0) return skin;
        --k;
    }
    return SkinTotal - 1;
}
