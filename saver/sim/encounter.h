// Encounters of a walking player with the later players of the list: breeding
// between players of one skin, bomb drops between players of different skins.
#pragma once
#include <cstdint>

struct Player;

// Meets p, which is not dying, with every later player of the list.
void ResolveEncounters(Player* p);

// The breeding chance of two meeting players of one skin, in units of
// 1/10000: larger when the skin has fewer players than its even share.
// Within 1 .. 10000; a chance of 10000 makes every meeting fertile.
int32_t BreedingChance(int32_t playerSpawn, int32_t totalAlive, int32_t skinCount,
                       int32_t skinAlive);

// Right before and right after the player pass: while it runs, the pass's
// players are met from a picture of their places taken at its start.
void PrepareEncounters();
void FinishEncounters();
