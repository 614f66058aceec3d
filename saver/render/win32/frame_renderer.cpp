#include "render/win32/frame_renderer.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <intrin.h>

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

// The frame is composed band by band: every sprite is filed under the bands
// of 32 whole rows that it touches, and each band is cleared and drawn while
// it sits in the cache, instead of the sprites landing all over a 33 MB
// buffer at 4K. Whole rows keep a band one run of memory, which the memory
// system streams far better than narrower tiles.
constexpr int32_t BandShift = 5;
constexpr int32_t BandHeight = 1 << BandShift;

// One sprite of the frame: the size x size square of a sheet from `source`
// on, to be put with that pixel at (left, top). Only sprites that reach the
// frame are kept, so both fit 32 bits.
struct SpriteCopy {
    const uint32_t* source;
    int32_t sheetWidth;
    int32_t left, top;
    int32_t size;
};

// The sprites of one frame filed band after band, each band's in drawing order.
struct SpriteFiling {
    // Per band: the end of its sprites in `sprites`, where the next band's begin.
    uint32_t* bandEnds;
    SpriteCopy* sprites;
    uint32_t capacity;
};

// A rectangle of the back buffer, right and bottom excluded.
struct PixelRect {
    int32_t left, top, right, bottom;
};

// What the renderer keeps from frame to frame, sized by the screen and the
// population and grown only when they grow.
struct FrameSurfaceSet {
    // A 32-bit top-down DIB section of the client size: fresh memory for a
    // whole 4K frame costs about 30 ms of page faults, more than the tick.
    HBITMAP backBuffer;
    PixelGrid back;
    int32_t bands;
    SpriteCopy* queued;  // this frame's sprites, in drawing order
    uint32_t queuedCapacity;
    uint32_t queuedCount;
    // This frame's filing and the last one's: only what the last frame drew
    // is cleared, where the sprites were and where the panel was blended.
    SpriteFiling filings[2];
    int32_t current;
    PixelRect lastPanel;
};

FrameSurfaceSet Frame;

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
    *grid =
        surface ? PixelGrid{static_cast<uint32_t*>(bits), width, height} : PixelGrid{nullptr, 0, 0};
    return surface;
}

// Copies the part of `sprite` within the columns [clipLeft, clipRight) and
// the rows [clipTop, clipBottom) of `target` exactly as a blit with the key
// colour would: key pixels leave the target as it is. The clip lies within
// the target. GDI must have finished drawing on the target (GdiFlush).
void CopyKeyedSprite(const SpriteCopy& sprite, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                     int32_t clipBottom, const PixelGrid& target) {
    const int32_t firstColumn = clipLeft > sprite.left ? clipLeft - sprite.left : 0;
    const int32_t endColumn =
        clipRight < sprite.left + sprite.size ? clipRight - sprite.left : sprite.size;
    const int32_t firstRow = clipTop > sprite.top ? clipTop - sprite.top : 0;
    const int32_t endRow =
        clipBottom < sprite.top + sprite.size ? clipBottom - sprite.top : sprite.size;
    if (firstColumn >= endColumn || firstRow >= endRow) return;
    const uint32_t* from = sprite.source + firstRow * sprite.sheetWidth + firstColumn;
    uint32_t* to =
        target.pixels + (sprite.top + firstRow) * target.width + sprite.left + firstColumn;
    const int32_t columns = endColumn - firstColumn;
    for (int32_t rows = endRow - firstRow; rows > 0; --rows) {
        for (int32_t column = 0; column < columns;) {
            const int32_t run = static_cast<int8_t>(from[column] >> 24);  // never 0
            if (run < 0) {
                column -= run;
                continue;
            }
            const int32_t end = column + run < columns ? column + run : columns;
            for (; column < end; ++column) to[column] = from[column] & 0xFFFFFF;
        }
        from += sprite.sheetWidth;
        to += target.width;
    }
}

// Keeps the size x size square at (sourceX, sourceY) of `sheet`, centred on
// (x, y), for this frame if it reaches the frame and lies wholly on the sheet.
void QueueSprite(const PixelGrid& sheet, int32_t sourceX, int32_t sourceY, int32_t size, int32_t x,
                 int32_t y) {
    const PixelGrid& back = Frame.back;
    const int64_t left = static_cast<int64_t>(x) - size / 2;
    const int64_t top = static_cast<int64_t>(y) - size / 2;
    if (size <= 0 || left >= back.width || top >= back.height || left + size <= 0 ||
        top + size <= 0 || !sheet.pixels || sourceX < 0 || sourceY < 0 ||
        sourceX > sheet.width - size || sourceY > sheet.height - size)
        return;
    if (Frame.queuedCount == Frame.queuedCapacity) {
        const uint32_t capacity = Frame.queuedCapacity ? 2 * Frame.queuedCapacity : 4096;
        SpriteCopy* grown = new (std::nothrow) SpriteCopy[capacity];
        if (!grown) return;
        if (Frame.queuedCount) std::memcpy(grown, Frame.queued, Frame.queuedCount * sizeof *grown);
        delete[] Frame.queued;
        Frame.queued = grown;
        Frame.queuedCapacity = capacity;
    }
    SpriteCopy& sprite = Frame.queued[Frame.queuedCount++];
    sprite.source = sheet.pixels + sourceY * sheet.width + sourceX;
    sprite.sheetWidth = sheet.width;
    sprite.left = static_cast<int32_t>(left);
    sprite.top = static_cast<int32_t>(top);
    sprite.size = size;
}

// Files the queued sprites under the bands they touch, into this frame's
// filing; the other one keeps the last frame's.
void FileSprites() {
    Frame.current ^= 1;
    SpriteFiling& filing = Frame.filings[Frame.current];
    const int32_t lastRow = Frame.back.height - 1;
    std::memset(filing.bandEnds, 0, static_cast<size_t>(Frame.bands) * sizeof *filing.bandEnds);
    uint32_t filedCount = 0;
    for (uint32_t i = 0; i < Frame.queuedCount; ++i) {
        const SpriteCopy& sprite = Frame.queued[i];
        const int32_t first = (sprite.top > 0 ? sprite.top : 0) >> BandShift;
        const int32_t bottom = sprite.top + sprite.size - 1;
        const int32_t last = (bottom < lastRow ? bottom : lastRow) >> BandShift;
        for (int32_t band = first; band <= last; ++band) ++filing.bandEnds[band];
        filedCount += static_cast<uint32_t>(last - first + 1);
    }
    if (filedCount > filing.capacity) {
        uint32_t capacity = filing.capacity ? filing.capacity : 4096;
        while (capacity < filedCount) capacity *= 2;
        SpriteCopy* grown = new (std::nothrow) SpriteCopy[capacity];
        delete[] filing.sprites;
        filing.sprites = grown;
        filing.capacity = grown ? capacity : 0;
        if (!grown) {  // no sprite is drawn, but the last frame's are still cleared
            Frame.queuedCount = 0;
            std::memset(filing.bandEnds, 0,
                        static_cast<size_t>(Frame.bands) * sizeof *filing.bandEnds);
            return;
        }
    }
    // Each band's count becomes its begin; filing moves it on to the band's end.
    uint32_t begin = 0;
    for (int32_t band = 0; band < Frame.bands; ++band) {
        const uint32_t count = filing.bandEnds[band];
        filing.bandEnds[band] = begin;
        begin += count;
    }
    for (uint32_t i = 0; i < Frame.queuedCount; ++i) {
        const SpriteCopy& sprite = Frame.queued[i];
        const int32_t first = (sprite.top > 0 ? sprite.top : 0) >> BandShift;
        const int32_t bottom = sprite.top + sprite.size - 1;
        const int32_t last = (bottom < lastRow ? bottom : lastRow) >> BandShift;
        for (int32_t band = first; band <= last; ++band)
            filing.sprites[filing.bandEnds[band]++] = sprite;
    }
}

// Back to black; whole rows in one string store.
void ClearPixels(const PixelGrid& target, int32_t left, int32_t top, int32_t right,
                 int32_t bottom) {
    if (left >= right || top >= bottom) return;
    if (left == 0 && right == target.width) {
        __stosd(reinterpret_cast<unsigned long*>(target.pixels + top * target.width), 0,
                static_cast<size_t>(bottom - top) * target.width);
        return;
    }
    for (int32_t y = top; y < bottom; ++y)
        __stosd(reinterpret_cast<unsigned long*>(target.pixels + y * target.width + left), 0,
                static_cast<size_t>(right - left));
}

// One band: back to black where the last frame's panel and sprites lay, then this
// frame's sprites. A band that the last frame crowded is cleared whole, which
// costs less than square after square.
void DrawBand(int32_t band) {
    const PixelGrid& back = Frame.back;
    const SpriteFiling& now = Frame.filings[Frame.current];
    const SpriteFiling& before = Frame.filings[Frame.current ^ 1];
    const uint32_t end = now.bandEnds[band];
    const uint32_t beforeEnd = before.bandEnds[band];
    uint32_t begin = band ? now.bandEnds[band - 1] : 0;
    const uint32_t beforeBegin = band ? before.bandEnds[band - 1] : 0;
    const int32_t top = band << BandShift;
    const int32_t bottom = top + BandHeight < back.height ? top + BandHeight : back.height;
    const int32_t bandArea = (bottom - top) * back.width;
    int32_t area = 0;
    for (uint32_t i = beforeBegin; i < beforeEnd && area < bandArea; ++i)
        area += before.sprites[i].size * before.sprites[i].size;
    const PixelRect& panel = Frame.lastPanel;
    ClearPixels(back, panel.left, panel.top > top ? panel.top : top, panel.right,
                panel.bottom < bottom ? panel.bottom : bottom);
    if (area >= bandArea) {
        ClearPixels(back, 0, top, back.width, bottom);
    } else {
        for (uint32_t i = beforeBegin; i < beforeEnd; ++i) {
            const SpriteCopy& last = before.sprites[i];
            ClearPixels(back, last.left > 0 ? last.left : 0, last.top > top ? last.top : top,
                        last.left + last.size < back.width ? last.left + last.size : back.width,
                        last.top + last.size < bottom ? last.top + last.size : bottom);
        }
    }
    for (; begin < end; ++begin)
        CopyKeyedSprite(now.sprites[begin], 0, top, back.width, bottom, back);
}

// The part of the panel's rectangle on the back buffer, empty when none is.
PixelRect PanelOnBackBuffer(int32_t left, int32_t top, int32_t width, int32_t height) {
    const PixelGrid& back = Frame.back;
    const int64_t right = static_cast<int64_t>(left) + width;
    const int64_t bottom = static_cast<int64_t>(top) + height;
    if (width <= 0 || height <= 0 || left >= back.width || top >= back.height || right <= 0 ||
        bottom <= 0)
        return PixelRect{0, 0, 0, 0};
    return PixelRect{left > 0 ? left : 0, top > 0 ? top : 0,
                     static_cast<int32_t>(right < back.width ? right : back.width),
                     static_cast<int32_t>(bottom < back.height ? bottom : back.height)};
}

void ReleaseBackBuffer() {
    if (Frame.backBuffer) DeleteObject(Frame.backBuffer);
    Frame.backBuffer = nullptr;
    Frame.back = PixelGrid{nullptr, 0, 0};
    for (SpriteFiling& filing : Frame.filings) {
        delete[] filing.bandEnds;
        filing.bandEnds = nullptr;
    }
    Frame.bands = 0;
}

// The kept back buffer and its bands, remade only when the client size
// changes. False when there is none to draw on.
bool PrepareBackBuffer(HDC dc, int32_t width, int32_t height) {
    if (Frame.backBuffer && (Frame.back.width != width || Frame.back.height != height))
        ReleaseBackBuffer();
    if (!Frame.backBuffer && width > 0 && height > 0) {
        const int32_t bands = (height + BandHeight - 1) >> BandShift;
        // A new section is black: there is nothing of a last frame to clear.
        Frame.filings[0].bandEnds = new (std::nothrow) uint32_t[bands]();
        Frame.filings[1].bandEnds = new (std::nothrow) uint32_t[bands]();
        Frame.lastPanel = PixelRect{0, 0, 0, 0};
        if (Frame.filings[0].bandEnds && Frame.filings[1].bandEnds)
            Frame.backBuffer = CreatePixelSurface(dc, width, height, &Frame.back);
        if (!Frame.backBuffer) {
            ReleaseBackBuffer();
            return false;
        }
        Frame.bands = bands;
    }
    return Frame.backBuffer != nullptr;
}

void WriteNumber(HDC dc, int x, int y, char* text, int32_t value) {
    int length = std::snprintf(text, 256, "%d", value);
    TextOutA(dc, x, y, text, length);
}

// In its turn between the numbers, which a wide count may reach under.
void DrawSkinIcon(const PixelGrid& panel, int x, int skin) {
    const PixelGrid& sheet = DrawingAssets.PlayerPixels;
    if (!sheet.pixels || !panel.pixels || sheet.height < (skin + 1) * IconPitch) return;
    GdiFlush();
    const SpriteCopy icon{sheet.pixels + skin * IconPitch * sheet.width, sheet.width, x, 8,
                          IconSize};
    CopyKeyedSprite(icon, 0, 0, panel.width, panel.height, panel);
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

void RenderFrame(HWND window, HDC dc) {
    char text[256];
    RECT client;
    GetClientRect(window, &client);
    const int32_t width = client.right;
    const int32_t height = client.bottom;

    HDC back = CreateCompatibleDC(dc);
    HGDIOBJ backReplaced = nullptr;
    if (PrepareBackBuffer(dc, width, height)) {
        backReplaced = SelectObject(back, Frame.backBuffer);
        GdiFlush();  // the last frame's blend and copy are done with the pixels
        // Walls, bombs, flames, players, each list from its head: later
        // drawing covers earlier, as the sprites overlap on screen.
        Frame.queuedCount = 0;
        for (const Wall* wall = World.walls; wall; wall = wall->next)
            QueueSprite(DrawingAssets.WallPixels, wall->frame * wall->size, 0, wall->size, wall->x,
                        wall->y);
        for (const Bomb* bomb = World.bombs; bomb; bomb = bomb->next)
            QueueSprite(DrawingAssets.BombPixels, bomb->frame * bomb->size, 0, bomb->size, bomb->x,
                        bomb->y);
        for (const Flame* flame = World.flames; flame; flame = flame->next)
            QueueSprite(DrawingAssets.FlamePixels, (flame->shapeBase + flame->step) * flame->size,
                        0, flame->size, flame->x, flame->y);
        for (const Player* player = World.players; player; player = player->next) {
            const int32_t pitch = player->size + 1;  // a cell's 24th row and column separate
            QueueSprite(DrawingAssets.PlayerPixels, (player->frameBase + player->walkPhase) * pitch,
                        player->skin * pitch, player->size, player->x, player->y);
        }
        FileSprites();
        for (int32_t band = 0; band < Frame.bands; ++band) DrawBand(band);
    }

    // The panel is composed on its own surface and blended onto the frame.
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
    if (Frame.backBuffer)
        Frame.lastPanel = PanelOnBackBuffer(InfoPanel.x, InfoPanel.y, panelWidth, panelHeight);

    // Put back what each surface held so the shared pens, brushes, fonts and
    // bitmaps stay unselected between frames.
    SelectObject(panel, fontReplaced);
    SelectObject(panel, panelReplaced);
    DeleteDC(panel);
    DeleteObject(panelBitmap);

    BitBlt(dc, 0, 0, width, height, back, 0, 0, SRCCOPY);
    if (backReplaced) SelectObject(back, backReplaced);
    DeleteDC(back);
}

void ReleaseFrameSurfaces() {
    ReleaseBackBuffer();
    delete[] Frame.queued;
    for (SpriteFiling& filing : Frame.filings) delete[] filing.sprites;
    Frame = FrameSurfaceSet{};
}
