// The wandering status panel: its size, starting place and motion. The motion
// draws from GameRandom after the World's tick, so it is part of the replayable
// behaviour and platform-free.
#pragma once
#include <cstdint>

struct InfoPanelRecord {
    int32_t x, y;
    int32_t width, height;
    int32_t dx, dy;
    int32_t stepsLeft;
    int32_t pauseLeft;
};

extern InfoPanelRecord InfoPanel;

void InitInfoPanel();
// The panel as a new saver has it, then InitInfoPanel: for an arena started
// afresh in the same process.
void RestartInfoPanel();
void MoveInfoPanel();
