// Every picture of the saver and the installer, drawn from code.
#pragma once

#include <string>

#include "canvas.h"

constexpr int SpriteSize = 23;  // a figure; its sheet cell is one pixel larger
constexpr int CellPitch = 24;
constexpr int SkinCount = 9;
constexpr int PlayerColumns = 20;
constexpr int TileSize = 16;
constexpr Rgb SeparatorRed{255, 0, 0};

// One 23 x 23 figure: column as in the player sheet (0..11 poses, 12..19 dying).
Canvas DrawFigure(int skin, int column);
Canvas DrawPlayerSheet();

// A round bomb of radius r at (cx, cy) with its cap and fuse; spark > 0 lights
// a red spark of that many pixels' reach at the fuse's end.
void PaintBomb(Canvas& canvas, float cx, float cy, float r, int spark);
Canvas DrawBomb(int frame);  // 16 x 16, frames 0..2
Canvas DrawBombSheet();
Canvas DrawIconStrip();
Canvas DrawWall(int frame);  // 16 x 16, frames 0..8
Canvas DrawWallSheet();
Canvas DrawFlame(int shape, int step);  // 16 x 16
Canvas DrawFlameSheet();

Canvas DrawPreviewPicture();
Canvas DrawInstallerPicture();
Canvas DrawInstallerIcon(int size);  // 32 or 16

// Lettering for the title pictures: text in a shaded stroke face, unit pixels
// per grid step of the 5 x 7 letter grid, drawn with a round pen of radius pen.
void DrawTitle(Canvas& canvas, const std::string& text, int x, int y, float unit, float pen,
               const Ramp& ramp);
int TitleWidth(const std::string& text, float unit, float pen);

// Writes every resource file and contact sheet below root; false with a message on failure.
bool GenerateArt(const std::string& root, std::string& error);
