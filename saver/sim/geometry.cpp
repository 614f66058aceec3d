#include "sim/geometry.h"

#include "sim/random.h"
#include "sim/settings.h"

ArenaRect Arena;
int32_t GridCols;
int32_t GridRows;

void MeasureArena(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Arena = ArenaRect{left, top, right, bottom};
    // A partial column or row at the right or bottom edge is not counted.
    GridCols = (right - left) / CellSize;
    GridRows = (bottom - top) / CellSize;
}

int32_t SnapToCell(int32_t v) { return (v / CellSize) * CellSize + CellCentre; }

int32_t PickSkin() {
    int32_t k = GameRandom.Next() % Settings.SkinCount;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        if ((Settings.SkinSelect & (1u << skin)) == 0) continue;
        if (k == 0) return skin;
        --k;
    }
    return SkinTotal - 1;
}
