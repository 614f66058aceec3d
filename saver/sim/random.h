// The one pseudo-random source of the saver. Every rule of the arena and the
// panel motion draws from it; the number and order of draws is behaviour.
#pragma once
#include <cstdint>

// The largest draw: results keep 15 bits of the state.
constexpr int32_t GameRandomMax = 0x7FFF;

struct GameRandomGenerator {
    uint32_t state = 1;  // value before any seeding

    void Seed(uint32_t seed) { state = seed; }
    // Linear congruential step; results are 0 .. 32767, never negative.
    int32_t Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & GameRandomMax);
    }
};

extern GameRandomGenerator GameRandom;
