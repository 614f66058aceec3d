#include "sim/clock.h"

#include <ctime>

int32_t SystemWallClockSeconds() {
    return static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
}

int32_t (*WallClockSource)() = SystemWallClockSeconds;

int32_t WallClockSeconds() { return WallClockSource(); }
