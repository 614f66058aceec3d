// The arena's rules as plain walks of the four lists, without any index: the
// model that the indexed engine of saver/sim must match draw for draw. It has
// its own World and generator and shares only the Settings, the Arena, the
// clock and the allocation gate with the engine.
#pragma once
#include <cstdint>

#include "sim/random.h"
#include "sim/world.h"

namespace reference {

extern WorldState World;
extern GameRandomGenerator GameRandom;

int32_t PickSkin();
Player* SpawnPlayer(int32_t skin);
Bomb* SpawnBomb();
Flame* SpawnFlame();
Wall* SpawnWall();

Bomb* FindBombAt(int32_t x, int32_t y);
Wall* FindWallAt(int32_t x, int32_t y);
Flame* FindFlameAt(int32_t x, int32_t y);
bool IsFreeOfWalls(int32_t x, int32_t y);
bool IsCellEmpty(int32_t x, int32_t y);

void ResetWorld();
void RebaseSimTime();
void SimulateTick();
void ExplodeBomb(Bomb* bomb);
bool PlaceFlame(int32_t cx, int32_t cy, int32_t shape);
void ResolveEncounters(Player* p);

}  // namespace reference
