// The whole-number scale the saver draws at on a screen of many dots per
// inch: each arena pixel a square of scale x scale screen pixels, so that the
// pixel art stays sharp, over an arena of the screen's size in logical pixels
// (the screen divided by the scale), as a program that the system stretches
// would see it.
#pragma once
#include <cstdint>

constexpr int32_t BaseDpi = 96;  // 100 % display scaling
// Past this the sheets alone, scale x scale times as many pixels, grow large.
constexpr int32_t MostDisplayScale = 8;

// The screen's DPI over 96, rounded to the nearest whole number, at least 1:
// 96 to 143 DPI draw at 1, 144 to 239 at 2, 240 to 335 at 3.
constexpr int32_t DisplayScaleOf(int32_t dpi) {
    return dpi < BaseDpi                                     ? 1
           : dpi >= (2 * MostDisplayScale - 1) * BaseDpi / 2 ? MostDisplayScale
                                                             : (dpi + BaseDpi / 2) / BaseDpi;
}
