// Explosions: a cross of flames from a bomb's cell, each flame with all of
// its effects as if applied the moment it is placed.
#pragma once
#include <cstdint>

struct Bomb;

// Lays the cross of the bomb; the bomb stays in its list.
void ExplodeBomb(Bomb* bomb);
// One flame on cell (cx, cy) with all its effects. False when the cell lies
// outside the Arena or holds a wall, which ends the arm.
bool PlaceFlame(int32_t cx, int32_t cy, int32_t shape);

// The bomb pass of SimulateTick runs between BeginBlasts and EndBlasts. In
// between no player moves, is born or recovers, no record is created, only
// exploded bombs are removed (each reported to ClearBlastedBomb as it is
// unlinked) and only PlaceFlame reads the flames. So the first flame on a
// cell settles its wall, its kill test and its bomb for the pass, and the
// flames are kept aside until EndBlasts makes records of those not superseded
// within the pass, in the order they were laid; the list then holds what
// laying each flame as a record would leave after the flame pass. The flames
// the pass expired are already out of the flame index: the flame pass must
// follow before the next lookup.
void BeginBlasts();
void ClearBlastedBomb(const Bomb* bomb);
void EndBlasts();
