// A skin's icon in the settings' skin list: the skin's standing front sprite,
// the first square of its row of the player sheet, over white, so that the
// key colour shows as white.
#pragma once
#include <cstdint>

#include "render/portable/pixel_grid.h"

constexpr int32_t SkinIconSize = 23;          // pixels a side at scale 1
constexpr int32_t PlayerSheetRowHeight = 24;  // one skin a row of the player sheet

// Skin `skin`'s icon at `scale` into `target`'s top-left square of
// SkinIconSize * scale pixels a side, from the run-marked player sheet at
// that scale (ScaledKeyedSheet).
void DrawSkinIcon(const PixelGrid& target, const PixelGrid& playerSheet, int32_t skin,
                  int32_t scale);
