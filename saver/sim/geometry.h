// The arena rectangle, its grid of cells and the small geometric
// primitives every rule rests on.
#pragma once
#include <cstdint>

#include "sim/rules.h"

struct ArenaRect {
    int32_t left, top, right, bottom;
};

// Measured once from the saver window's client rectangle; zero until then.
extern ArenaRect Arena;
extern int32_t GridCols;
extern int32_t GridRows;

// Sets Arena, GridCols and GridRows from a client rectangle.
void MeasureArena(int32_t left, int32_t top, int32_t right, int32_t bottom);

struct Position {
    int32_t x, y;
};

// Centre of the cell that holds v: (v / 16) * 16 + 8, truncating.
int32_t SnapToCell(int32_t v);
// Pixel coordinate of the centre of cell column or row c: 16c + 8.
inline int32_t CellCentreOf(int32_t c) { return CellSize * c + CellCentre; }
// Rectangles x1 .. x1+w1-1 by y1 .. y1+h1-1 and likewise; touching edges do
// not overlap, and an empty rectangle overlaps nothing.
inline bool RectsOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2,
                         int32_t w2, int32_t h2) {
    if (w1 <= 0 || h1 <= 0 || w2 <= 0 || h2 <= 0) return false;
    return x2 + w2 > x1 && y2 + h2 > y1 && x1 + w1 > x2 && y1 + h1 > y2;
}

// Every record starts with x, y, size; the first operand is that record's
// square, the second a square of side s centred on (px, py).
template <typename Record>
bool SquaresOverlap(const Record& e, int32_t px, int32_t py, int32_t s) {
    return RectsOverlap(e.x - e.size / 2, e.y - e.size / 2, e.size, e.size, px - s / 2, py - s / 2,
                        s, s);
}

// Two squares overlap on one axis, in the sense of SquaresOverlap, exactly
// when the second centre minus the first lies within OverlapLow ..
// OverlapHigh of their sides: an even side reaches one pixel further left
// than right, so the range is not symmetric when the sides differ.
constexpr int32_t OverlapLow(int32_t firstSide, int32_t secondSide) {
    return 1 - firstSide / 2 - (secondSide - secondSide / 2);
}
constexpr int32_t OverlapHigh(int32_t firstSide, int32_t secondSide) {
    return firstSide - firstSide / 2 + secondSide / 2 - 1;
}

// b + (a - b) / 2 per axis: an odd difference lands on b's side.
template <typename A, typename B>
Position Midpoint(const A& a, const B& b) {
    return Position{b.x + (a.x - b.x) / 2, b.y + (a.y - b.y) / 2};
}

// Skin of a new player among the enabled skins: one draw.
int32_t PickSkin();
