// The status panel's place and its wandering: long rests, then drifts of one
// pixel per tick that turn whenever a step would leave the arena.
#include "render/portable/info_panel.h"

#include "render/portable/panel_layout.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/settings.h"

namespace {
// Resting for one tick before its first drift is chosen.
constexpr InfoPanelRecord PanelAtStart = {0, 0, 0, 0, 0, 0, 0, 1};
}  // namespace

InfoPanelRecord InfoPanel = PanelAtStart;

void InitInfoPanel() {
    InfoPanel.width = PanelWidth(Settings.SkinCount);
    InfoPanel.height = PanelHeight;
    InfoPanel.x = Arena.right - InfoPanel.width - PanelStartMargin;
    InfoPanel.y = Arena.bottom - InfoPanel.height - PanelStartMargin;
}

void RestartInfoPanel() {
    InfoPanel = PanelAtStart;
    InitInfoPanel();
}

void MoveInfoPanel() {
    if (InfoPanel.pauseLeft > 0) {
        InfoPanel.pauseLeft -= 1;
        return;
    }
    if (InfoPanel.stepsLeft == 0) {
        InfoPanel.pauseLeft = 500 + GameRandom.Next() % 1000;
        InfoPanel.dx = 1 - GameRandom.Next() % 3;
        InfoPanel.dy = 1 - GameRandom.Next() % 3;
        InfoPanel.stepsLeft = GameRandom.Next() % 256;
        return;
    }
    int32_t nx = InfoPanel.x + InfoPanel.dx;
    int32_t ny = InfoPanel.y + InfoPanel.dy;
    if (Arena.left <= nx && nx < Arena.right - InfoPanel.width && Arena.top <= ny &&
        ny < Arena.bottom - InfoPanel.height) {
        InfoPanel.x = nx;
        InfoPanel.y = ny;
        InfoPanel.stepsLeft -= 1;
    } else {
        InfoPanel.dx = 1 - GameRandom.Next() % 3;
        InfoPanel.dy = 1 - GameRandom.Next() % 3;
    }
}
