#include "reference_frame.h"

#include <cstdio>
#include <ctime>

#include "render/win32/drawing_assets.h"
#include "render/portable/info_panel.h"
#include "render/win32/status_line.h"
#include "shell/portable/addresses.h"
#include "shell/portable/settings.h"
#include "sim/clock.h"
#include "sim/world.h"

namespace {

const COLORREF White = RGB(255, 255, 255);
const COLORREF Green = RGB(0, 255, 0);
const COLORREF Yellow = RGB(255, 255, 0);
const COLORREF Orange = RGB(255, 128, 0);
constexpr BYTE PanelAlpha = 160;
constexpr int IconSize = 23;
constexpr int IconPitch = 24;

// Every record is drawn centred on its position from the sheet selected in
// `sprites`; walls, bombs and flames sit in one row, so only the column moves.
template <typename Record, typename Column>
void DrawRow(HDC back, HDC sprites, const Record* record, Column column) {
    for (; record; record = record->next) {
        int32_t size = record->size;
        TransparentBlt(back, record->x - size / 2, record->y - size / 2, size, size, sprites,
                       column(*record) * size, 0, size, size, SpriteKeyColour);
    }
}

void DrawPlayers(HDC back, HDC sprites, const Player* player) {
    for (; player; player = player->next) {
        int32_t size = player->size;
        int32_t pitch = size + 1;  // the 24th row and column of a cell are separators
        TransparentBlt(back, player->x - size / 2, player->y - size / 2, size, size, sprites,
                       (player->frameBase + player->walkPhase) * pitch, player->skin * pitch, size,
                       size, SpriteKeyColour);
    }
}

void WriteNumber(HDC dc, int x, int y, char* text, int32_t value) {
    int length = std::snprintf(text, 256, "%d", value);
    TextOutA(dc, x, y, text, length);
}

void DrawSkinIcon(HDC panel, HDC sprites, int x, int skin) {
    TransparentBlt(panel, x, 8, IconSize, IconSize, sprites, 0, skin * IconPitch, IconSize,
                   IconSize, SpriteKeyColour);
}

// The per-skin blocks, the emblem of overlapping icons and the totals.
void DrawCounts(HDC panel, HDC sprites, char* text) {
    const int32_t skinCount = Settings.SkinCount;
    int k = 0;
    int blockX = 32;
    for (int skin = 0; skin < SkinTotal; ++skin) {
        if (!(Settings.SkinSelect & (1u << skin))) continue;
        DrawSkinIcon(panel, sprites, blockX - 26, skin);
        WriteNumber(panel, blockX, 6, text, World.AliveBySkin[skin]);
        SelectObject(panel, DrawingAssets.SmallFont);
        WriteNumber(panel, blockX, 20, text, World.DeathsBySkin[skin]);
        SelectObject(panel, DrawingAssets.LargeBoldFont);
        DrawSkinIcon(panel, sprites, skinCount * 64 + 6 + 4 * k, skin);
        ++k;
        blockX += 64;
    }
    const int totalsX = skinCount * 68 + 32;
    WriteNumber(panel, totalsX, 6, text, World.TotalAlive);
    SelectObject(panel, DrawingAssets.SmallFont);
    WriteNumber(panel, totalsX, 20, text, World.TotalDeaths);
}

void DrawStatusLines(HDC panel, int32_t width, int32_t height, char* text) {
    // One reading of the clock, so that the timer and the clock tick together.
    const int32_t now = WallClockSeconds();
    const int32_t elapsed = now - World.StartTime;
    HFONT textFont = DrawingAssets.SmallFont;
    HFONT highlightFont = DrawingAssets.SmallBoldFont;

    DrawStatusLine(panel, height - 50, "Press", " SPACE ", "to play zorbek online!", Green, Yellow,
                   width, textFont, highlightFont);
    DrawStatusLine(panel, height - 38, "Press", " D ", "to donate this project!", Green, Yellow,
                   width, textFont, highlightFont);
    std::snprintf(text, 256, "%d:%02d", elapsed / 60, elapsed % 60);
    DrawStatusLine(panel, height - 26, "Timer ", text, nullptr, White, White, width, textFont,
                   highlightFont);
    DrawStatusLine(panel, height - 14, "Zorbek online ", GameSiteAddress, nullptr, Orange, White,
                   width, textFont, highlightFont);

    // Read as unsigned: the 32-bit seconds stay valid past 2038.
    std::time_t clock = static_cast<std::time_t>(static_cast<uint32_t>(now));
    const std::tm* local = std::localtime(&clock);
    if (local)
        std::snprintf(text, 256, "%d:%02d:%02d", local->tm_hour, local->tm_min, local->tm_sec);
    else
        text[0] = '\0';
    DrawStatusLine(panel, height - 2, "Now ", text, nullptr, White, White, width, textFont,
                   highlightFont);
}

}  // namespace

void ReferenceRenderFrame(HWND window, HDC dc) {
    char text[256];
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right;
    const int height = client.bottom;

    HDC back = CreateCompatibleDC(dc);
    HBITMAP backBitmap = CreateCompatibleBitmap(dc, width, height);
    // No background is painted: a new bitmap comes zero-filled (the system
    // never hands out memory with old contents), and that black is the arena.
    HGDIOBJ backReplaced = SelectObject(back, backBitmap);

    HDC sprites = CreateCompatibleDC(dc);
    HGDIOBJ spritesReplaced = SelectObject(sprites, DrawingAssets.WallSheet);
    DrawRow(back, sprites, World.walls, [](const Wall& wall) { return wall.frame; });
    SelectObject(sprites, DrawingAssets.BombSheet);
    DrawRow(back, sprites, World.bombs, [](const Bomb& bomb) { return bomb.frame; });
    SelectObject(sprites, DrawingAssets.FlameSheet);
    DrawRow(back, sprites, World.flames,
            [](const Flame& flame) { return flame.shapeBase + flame.step; });
    SelectObject(sprites, DrawingAssets.PlayerSheet);
    DrawPlayers(back, sprites, World.players);

    const int32_t panelWidth = InfoPanel.width;
    const int32_t panelHeight = InfoPanel.height;
    HDC panel = CreateCompatibleDC(dc);
    HBITMAP panelBitmap = CreateCompatibleBitmap(dc, panelWidth, panelHeight);
    HGDIOBJ panelReplaced = SelectObject(panel, panelBitmap);
    SelectObject(panel, GetStockObject(WHITE_PEN));
    SelectObject(panel, GetStockObject(DKGRAY_BRUSH));
    Rectangle(panel, 0, 0, panelWidth, panelHeight);
    SetBkMode(panel, TRANSPARENT);
    SetTextColor(panel, White);
    HGDIOBJ fontReplaced = SelectObject(panel, DrawingAssets.LargeBoldFont);

    DrawCounts(panel, sprites, text);
    DrawStatusLines(panel, panelWidth, panelHeight, text);

    BLENDFUNCTION blend{AC_SRC_OVER, 0, PanelAlpha, 0};
    AlphaBlend(back, InfoPanel.x, InfoPanel.y, panelWidth, panelHeight, panel, 0, 0, panelWidth,
               panelHeight, blend);

    // Put back what each surface held so the shared pens, brushes, fonts and
    // sheets stay unselected between frames.
    SelectObject(panel, fontReplaced);
    SelectObject(panel, panelReplaced);
    DeleteDC(panel);
    DeleteObject(panelBitmap);
    SelectObject(sprites, spritesReplaced);
    DeleteDC(sprites);

    BitBlt(dc, 0, 0, width, height, back, 0, 0, SRCCOPY);
    SelectObject(back, backReplaced);
    DeleteDC(back);
    DeleteObject(backBitmap);
}
