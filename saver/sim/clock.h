// Wall-clock time of the saver in whole seconds since 1970, truncated to 32
// bits: the World's StartTime, the seed of GameRandom, the panel's timer.
#pragma once
#include <cstdint>

int32_t WallClockSeconds();

// The clock WallClockSeconds reads; tests point it at a fixed time.
extern int32_t (*WallClockSource)();
int32_t SystemWallClockSeconds();
