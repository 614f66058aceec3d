// The frames a second a front end shows in its corner when asked (-fps,
// ?fps=1): frames counted over periods of a second of its own clock.
#pragma once

struct FrameRate {
    int frames = 0;
    double periodStart = -1;  // in seconds; below 0 until the first period starts
    double perSecond = 0;     // of the last whole period, 0 before
};

// The first period starts at `seconds`.
inline void StartFrameRate(FrameRate& rate, double seconds) {
    rate = FrameRate{};
    rate.periodStart = seconds;
}

// One more frame shown at `seconds` (the first period starting with it if
// none has); true when a period ended with it and `perSecond` is new.
inline bool CountFrame(FrameRate& rate, double seconds) {
    constexpr double Period = 1;
    if (rate.periodStart < 0) rate.periodStart = seconds;
    ++rate.frames;
    if (seconds - rate.periodStart < Period) return false;
    rate.perSecond = rate.frames / (seconds - rate.periodStart);
    rate.frames = 0;
    rate.periodStart = seconds;
    return true;
}
