#include "sim/clock.h"

#include <chrono>

// The system clock since its epoch, 1970: the seconds of std::time, which
// under Wine reads the time zone file's status on every call (7 microseconds
// a frame, against 0.1 for this).
int32_t SystemWallClockSeconds() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    return static_cast<int32_t>(static_cast<uint32_t>(seconds));
}

int32_t (*WallClockSource)() = SystemWallClockSeconds;

int32_t WallClockSeconds() { return WallClockSource(); }
