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

// A 32-bit top-down DIB section: GDI draws on it and the renderer writes its
// pixels directly. New sections come zero-filled, that is black.
HBITMAP CreatePixelSurface(HDC dc, int32_t width, int32_t height, PixelGrid* grid) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;  // top-down: row y starts at y * width
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    *grid = surface ? PixelGrid{static_cast<uint32_t*>(bits), width, height, nullptr}
                    : PixelGrid{nullptr, 0, 0, nullptr};
    return surface;
}

// Copies the size x size square at (sourceX, sourceY) of `sheet` onto
// `target` with its top-left corner at (left, top), exactly as a blit with
// the key colour would: key pixels leave the target as it is, and whatever
// falls outside the target is cut off. A square not wholly on the sheet is
// not drawn. GDI must have finished drawing on the target (GdiFlush).
void CopyKeyedSprite(const PixelGrid& sheet, int32_t sourceX, int32_t sourceY, int32_t size,
                     int64_t left, int64_t top, const PixelGrid& target) {
    if (!sheet.pixels || !sheet.runs || !target.pixels || size <= 0 || sourceX < 0 || sourceY < 0 ||
        sourceX > sheet.width - size || sourceY > sheet.height - size)
        return;
    // The part of the square that lies on the target, in the square's own
    // coordinates; positions far off the target stay exact in 64 bits.
    const int64_t firstColumn = left < 0 ? -left : 0;
    const int64_t endColumn = left + size > target.width ? target.width - left : size;
    const int64_t firstRow = top < 0 ? -top : 0;
    const int64_t endRow = top + size > target.height ? target.height - top : size;
    if (firstColumn >= endColumn || firstRow >= endRow) return;
    const int32_t columns = static_cast<int32_t>(endColumn - firstColumn);
    const uint32_t* from = sheet.pixels + (sourceY + static_cast<int32_t>(firstRow)) * sheet.width +
                           sourceX + static_cast<int32_t>(firstColumn);
    uint32_t* to = target.pixels + static_cast<int32_t>(top + firstRow) * target.width +
                   static_cast<int32_t>(left + firstColumn);
    const int16_t* runs = sheet.runs + (from - sheet.pixels);
    for (int32_t rows = static_cast<int32_t>(endRow - firstRow); rows > 0; --rows) {
        for (int32_t column = 0; column < columns;) {
            const int32_t run = runs[column];  // never 0
            if (run < 0) {
                column -= run;
                continue;
            }
            const int32_t end = column + run < columns ? column + run : columns;
            for (; column < end; ++column) to[column] = from[column];
        }
        from += sheet.width;
        to += target.width;
        runs += sheet.width;
    }
}

// Every record is drawn centred on its position; walls, bombs and flames sit
// in one row of their sheet, so only the column moves.
template <typename Record, typename Column>
void DrawRow(const PixelGrid& back, const PixelGrid& sheet, const Record* record, Column column) {
    for (; record; record = record->next) {
        const int32_t size = record->size;
        CopyKeyedSprite(sheet, column(*record) * size, 0, size,
                        static_cast<int64_t>(record->x) - size / 2,
                        static_cast<int64_t>(record->y) - size / 2, back);
    }
}

void DrawPlayers(const PixelGrid& back, const Player* player) {
    for (; player; player = player->next) {
        const int32_t size = player->size;
        const int32_t pitch = size + 1;  // the 24th row and column of a cell are separators
        CopyKeyedSprite(DrawingAssets.PlayerPixels, (player->frameBase + player->walkPhase) * pitch,
                        player->skin * pitch, size, static_cast<int64_t>(player->x) - size / 2,
                        static_cast<int64_t>(player->y) - size / 2, back);
    }
}

// The kept back buffer, remade only when the client size changes, and
// cleared to the arena's black.
void PrepareBackBuffer(HDC dc, int32_t width, int32_t height) {
    DrawingAssetSet& assets = DrawingAssets;
    if (assets.BackBuffer &&
        (assets.BackPixels.width != width || assets.BackPixels.height != height)) {
        DeleteObject(assets.BackBuffer);
        assets.BackBuffer = nullptr;
        assets.BackPixels = PixelGrid{nullptr, 0, 0, nullptr};
    }
    if (!assets.BackBuffer) {
        if (width > 0 && height > 0)
            assets.BackBuffer = CreatePixelSurface(dc, width, height, &assets.BackPixels);
        return;  // a new section is black already
    }
    GdiFlush();  // the last frame's blend and copy are done with the pixels
    std::memset(assets.BackPixels.pixels, 0, static_cast<size_t>(width) * height * 4);
}

void WriteNumber(HDC dc, int x, int y, char* text, int32_t value) {
    int length = std::snprintf(text, 256, "%d", value);
    TextOutA(dc, x, y, text, length);
}

// In its turn between the numbers, which a wide count may reach under.
void DrawSkinIcon(const PixelGrid& panel, int x, int skin) {
    GdiFlush();
    CopyKeyedSprite(DrawingAssets.PlayerPixels, 0, skin * IconPitch, IconSize, x, 8, panel);
}

// The per-skin blocks, the emblem of overlapping icons and the totals.
void DrawCounts(HDC panel, const PixelGrid& panelPixels, char* text) {
    const int32_t skinCount = Settings.SkinCount;
    int k = 0;
    int blockX = 32;
    for (int skin = 0; skin < SkinTotal; ++skin) {
        if (!(Settings.SkinSelect & (1u << skin))) continue;
        DrawSkinIcon(panelPixels, blockX - 26, skin);
        WriteNumber(panel, blockX, 6, text, World.AliveBySkin[skin]);
        SelectObject(panel, DrawingAssets.SmallFont);
        WriteNumber(panel, blockX, 20, text, World.DeathsBySkin[skin]);
        SelectObject(panel, DrawingAssets.LargeBoldFont);
        DrawSkinIcon(panelPixels, skinCount * 64 + 6 + 4 * k, skin);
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

void RenderFrame(HWND window, HDC dc) {
    char text[256];
    RECT client;
    GetClientRect(window, &client);
    const int32_t width = client.right;
    const int32_t height = client.bottom;

    PrepareBackBuffer(dc, width, height);
    HDC back = CreateCompatibleDC(dc);
    HGDIOBJ backReplaced = SelectObject(back, DrawingAssets.BackBuffer);

    // Walls, bombs, flames, players, each list from its head: later drawing
    // covers earlier, as the sprites overlap on screen.
    const PixelGrid& pixels = DrawingAssets.BackPixels;
    DrawRow(pixels, DrawingAssets.WallPixels, World.walls,
            [](const Wall& wall) { return wall.frame; });
    DrawRow(pixels, DrawingAssets.BombPixels, World.bombs,
            [](const Bomb& bomb) { return bomb.frame; });
    DrawRow(pixels, DrawingAssets.FlamePixels, World.flames,
            [](const Flame& flame) { return flame.shapeBase + flame.step; });
    DrawPlayers(pixels, World.players);

    const int32_t panelWidth = InfoPanel.width;
    const int32_t panelHeight = InfoPanel.height;
    PixelGrid panelPixels;
    HDC panel = CreateCompatibleDC(dc);
    HBITMAP panelBitmap = CreatePixelSurface(dc, panelWidth, panelHeight, &panelPixels);
    HGDIOBJ panelReplaced = SelectObject(panel, panelBitmap);
    SelectObject(panel, GetStockObject(WHITE_PEN));
    SelectObject(panel, GetStockObject(DKGRAY_BRUSH));
    Rectangle(panel, 0, 0, panelWidth, panelHeight);
    SetBkMode(panel, TRANSPARENT);
    SetTextColor(panel, White);
    HGDIOBJ fontReplaced = SelectObject(panel, DrawingAssets.LargeBoldFont);

    DrawCounts(panel, panelPixels, text);
    DrawStatusLines(panel, panelWidth, panelHeight, text);

    BLENDFUNCTION blend{AC_SRC_OVER, 0, PanelAlpha, 0};
    AlphaBlend(back, InfoPanel.x, InfoPanel.y, panelWidth, panelHeight, panel, 0, 0, panelWidth,
               panelHeight, blend);

    // Put back what each surface held so the shared pens, brushes, fonts and
    // bitmaps stay unselected between frames.
    SelectObject(panel, fontReplaced);
    SelectObject(panel, panelReplaced);
    DeleteDC(panel);
    DeleteObject(panelBitmap);

    BitBlt(dc, 0, 0, width, height, back, 0, 0, SRCCOPY);
    SelectObject(back, backReplaced);
    DeleteDC(back);
}
