#include "render/frame_renderer.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "render/drawing_assets.h"
#include "render/info_panel.h"
#include "render/status_line.h"
#include "shell/addresses.h"
#include "shell/settings.h"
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
// The key colour as the sheet pixels hold it (0x00RRGGBB).
constexpr uint32_t SpriteKeyColourPixel = 0xFF00FF;

// Copies the size x size square at (sourceX, sourceY) of `sheet` onto the
// back buffer with its top-left corner at (left, top), exactly as a blit with
// the key colour would: key pixels leave the buffer as it is, and whatever
// falls outside the buffer is cut off. A square not wholly on the sheet is
// not drawn.
void CopyKeyedSprite(const SheetPixels& sheet, int32_t sourceX, int32_t sourceY, int32_t size,
                     int64_t left, int64_t top, uint32_t* back, int32_t width, int32_t height) {
    if (!sheet.pixels || size <= 0 || sourceX < 0 || sourceY < 0 ||
        sourceX > sheet.width - size || sourceY > sheet.height - size)
        return;
    const int64_t firstColumn = left < 0 ? -left : 0;
    const int64_t endColumn = left + size > width ? width - left : size;
    const int64_t firstRow = top < 0 ? -top : 0;
    const int64_t endRow = top + size > height ? height - top : size;
    for (int64_t row = firstRow; row < endRow; ++row) {
        const uint32_t* from = sheet.pixels + (sourceY + row) * sheet.width + sourceX;
        uint32_t* to = back + (top + row) * width + left;
        for (int64_t column = firstColumn; column < endColumn; ++column)
            if (from[column] != SpriteKeyColourPixel) to[column] = from[column];
    }
}

// Every record is drawn centred on its position; walls, bombs and flames sit
// in one row of their sheet, so only the column moves.
template <typename Record, typename Column>
void DrawRow(uint32_t* back, int32_t width, int32_t height, const SheetPixels& sheet,
             const Record* record, Column column) {
    for (; record; record = record->next) {
        const int32_t size = record->size;
        CopyKeyedSprite(sheet, column(*record) * size, 0, size,
                        static_cast<int64_t>(record->x) - size / 2,
                        static_cast<int64_t>(record->y) - size / 2, back, width, height);
    }
}

void DrawPlayers(uint32_t* back, int32_t width, int32_t height, const Player* player) {
    for (; player; player = player->next) {
        const int32_t size = player->size;
        const int32_t pitch = size + 1;  // the 24th row and column of a cell are separators
        CopyKeyedSprite(DrawingAssets.PlayerPixels, (player->frameBase + player->walkPhase) * pitch,
                        player->skin * pitch, size, static_cast<int64_t>(player->x) - size / 2,
                        static_cast<int64_t>(player->y) - size / 2, back, width, height);
    }
}

// The kept back buffer, remade only when the client size changes, and
// cleared to the arena's black.
void PrepareBackBuffer(HDC dc, int32_t width, int32_t height) {
    DrawingAssetSet& assets = DrawingAssets;
    if (assets.BackBuffer && (assets.backWidth != width || assets.backHeight != height)) {
        DeleteObject(assets.BackBuffer);
        assets.BackBuffer = nullptr;
        assets.backPixels = nullptr;
    }
    if (!assets.BackBuffer && width > 0 && height > 0) {
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = width;
        format.bmiHeader.biHeight = -height;  // top-down: row y starts at y * width
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        assets.BackBuffer = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        assets.backPixels = assets.BackBuffer ? static_cast<uint32_t*>(bits) : nullptr;
        assets.backWidth = width;
        assets.backHeight = height;
        return;  // a new section comes zero-filled: black
    }
    if (assets.backPixels) {
        GdiFlush();  // the last frame's blend and copy are done with the bits
        std::memset(assets.backPixels, 0, static_cast<size_t>(width) * height * 4);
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

    DrawStatusLine(panel, height - 50, "Press", " SPACE ", "to play zorbek online!", Green,
                   Yellow, width, textFont, highlightFont);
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

void BlendInfoPanel(HDC back, HDC dc) {
    char text[256];
    // The icons come from the sheet itself, keyed by GDI: at most 18 blits.
    HDC sprites = CreateCompatibleDC(dc);
    HGDIOBJ spritesReplaced = SelectObject(sprites, DrawingAssets.PlayerSheet);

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
}

void RenderFrame(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    const int32_t width = client.right;
    const int32_t height = client.bottom;

    PrepareBackBuffer(dc, width, height);
    HDC back = CreateCompatibleDC(dc);
    HGDIOBJ backReplaced = SelectObject(back, DrawingAssets.BackBuffer);

    // Walls, bombs, flames, players, each list from its head: later drawing
    // covers earlier, as the sprites overlap on screen.
    uint32_t* pixels = DrawingAssets.backPixels;
    if (pixels) {
        DrawRow(pixels, width, height, DrawingAssets.WallPixels, World.walls,
                [](const Wall& wall) { return wall.frame; });
        DrawRow(pixels, width, height, DrawingAssets.BombPixels, World.bombs,
                [](const Bomb& bomb) { return bomb.frame; });
        DrawRow(pixels, width, height, DrawingAssets.FlamePixels, World.flames,
                [](const Flame& flame) { return flame.shapeBase + flame.step; });
        DrawPlayers(pixels, width, height, World.players);
    }

    BlendInfoPanel(back, dc);

    BitBlt(dc, 0, 0, width, height, back, 0, 0, SRCCOPY);
    SelectObject(back, backReplaced);
    DeleteDC(back);
}
