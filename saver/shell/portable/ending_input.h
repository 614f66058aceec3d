// What input ends a running saver: a mouse that really moved, not the small
// jitter of a mouse lying on a desk or the events a system sends when a
// window comes up.
#pragma once
#include <cstdint>

constexpr int32_t MouseMoveThreshold = 4;  // |dx| + |dy| beyond this ends the saver

// Whether the pointer, (dx, dy) from where it was when the saver started,
// moved far enough to end it.
constexpr bool MouseMovedFarEnough(int32_t dx, int32_t dy) {
    return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) > MouseMoveThreshold;
}
