// Explosions: a cross of flames from a bomb's cell, each flame with all of
// its effects as if applied the moment it is placed.
#pragma once
#include <cstdint>
#include <vector>

struct Bomb;

// Lays the cross of the bomb; the bomb stays in its list.
void ExplodeBomb(Bomb* bomb);
// One flame on cell (cx, cy) with all its effects. False when the cell lies
// outside the Arena or holds a wall, which ends the arm.
bool PlaceFlame(int32_t cx, int32_t cy, int32_t shape);

// Every explosion is laid in a bomb pass, from BeginBombPass to EndBombPass:
// the bomb pass of SimulateTick, or one of its own for each call above. In
// between no player moves, is born or recovers, no record is created, only
// exploded bombs are removed (each reported to ClearBlastedBomb as it is
// unlinked) and only the pass's explosions read the flames. So the first
// flame on a cell settles its wall, its kill test and its bomb for the pass,
// and the flames are kept aside until EndBombPass makes records of those not
// superseded within the pass, in the order they were laid; the list then
// holds what laying each flame as a record would leave after the flame pass.
// The flames the pass expired are already out of the flame index.
//
// A bomb pass lays some 100,000 flames when 10,000 figures fill the arena
// with bombs, a dozen on each cell, every one but the last on a cell
// superseded within the pass: hence one word per cell that keeps only the
// place and shape of the cell's newest flame.
struct BombPass {
    int32_t cols = 0, rows = 0;
    std::vector<uint32_t> cells;  // per cell from x = 0 and y = 0, row by row: what the pass knows
    // The places of a pass on an arena of very many cells could outgrow
    // their bits: then each explosion is a pass of its own.
    bool explosionByExplosion = false;
    uint32_t granted = 0;          // flames of the pass granted a record so far
    std::vector<int32_t> reached;  // the cells in cells that are not zero
    // The cells' newest flames, to be sorted by the order they were laid in.
    std::vector<uint64_t> newest, sorting;
};

void BeginBombPass(BombPass& pass);
// The cross of the bomb within the pass.
void ExplodeBombInPass(BombPass& pass, Bomb* bomb);
void ClearBlastedBomb(BombPass& pass, const Bomb* bomb);
void EndBombPass(BombPass& pass);
