/*
 * Composes one frame of the arena and its info panel off screen and copies it to the window in a
 * single step. Walls, bombs, flames and players go into the back bitmap in that order, so later
 * kinds cover earlier ones. The panel is drawn complete on a bitmap of its own, from the counts in
 * World and the choices in Settings, and then blended over the arena. One memory DC serves all
 * sprite sheets, so each drawing helper relies on its caller having selected the right sheet
 * first.
 */
#include "reference_frame.h"

#include "render/portable/info_panel.h"
#include "render/portable/panel_layout.h"
#include "render/win32/drawing_assets.h"
#include "render/win32/gdi_holders.h"
#include "render/win32/gdi_text.h"
#include "sim/clock.h"
#include "sim/settings.h"
#include "sim/world.h"

namespace {

// Every record is drawn centred on its position from the sheet selected in
// `sprites`; walls, bombs and flames sit in one row, so only the column moves.
template <typename Record, typename Column>
void DrawRow(HDC back, HDC sprites, const Record* record, Column column) {
    for (; record; record = record->next) {
        // Halving rounds down: a record of size 23 at x = 100 covers columns 89 to 111, with the
        // position exactly in the middle.
        int32_t size = record->size;
        TransparentBlt(back, record->x - size / 2, record->y - size / 2, size, size, sprites,
                       column(*record) * size, 0, size, size, SpriteKeyColour);
    }
}

// The skin picks the row of the sheet, and frameBase plus walkPhase the column. With size 23 the
// pitch is 24, so skin 3 starts at row 72.
void DrawPlayers(HDC back, HDC sprites, const Player* player) {
    for (; player; player = player->next) {
        int32_t size = player->size;
        int32_t pitch = size + 1;  // the 24th row and column of a cell are separators
        TransparentBlt(back, player->x - size / 2, player->y - size / 2, size, size, sprites,
                       (player->frameBase + player->walkPhase) * pitch, player->skin * pitch, size,
                       size, SpriteKeyColour);
    }
}

// Takes the first cell of the skin's row, unscaled. The player sheet must be selected in
// `sprites`.
void DrawSkinIcon(HDC panel, HDC sprites, int x, int skin) {
    TransparentBlt(panel, x, PanelIconTop, PanelIconSize, PanelIconSize, sprites, 0,
                   skin * PanelIconPitch, PanelIconSize, PanelIconSize, SpriteKeyColour);
}

// The per-skin blocks, the emblem of overlapping icons and the totals.
void DrawCounts(HDC panel, HDC sprites, const PanelTextOutput& text) {
    const int32_t skinCount = Settings.SkinCount;
    // Counts enabled skins only, while `skin` is the bit number. A mask of 73 gives skins 0, 3 and
    // 6 the blocks 0, 1 and 2, with no gaps between them.
    int k = 0;
    for (int skin = 0; skin < SkinTotal; ++skin) {
        if (!(Settings.SkinSelect & (1u << skin))) continue;
        const PanelSkinBlock block = PanelBlockOf(skinCount, k);
        DrawSkinIcon(panel, sprites, block.iconX, skin);
        WritePanelCount(text, block.countX, PanelAliveTop, World.AliveBySkin[skin],
                        PanelFont::LargeBold, PanelCountRoom);
        WritePanelCount(text, block.countX, PanelDeathsTop, World.DeathsBySkin[skin],
                        PanelFont::Small, PanelCountRoom);
        // The emblem icons overlap, so the ascending order decides which one ends up on top: the
        // highest enabled skin.
        DrawSkinIcon(panel, sprites, block.emblemX, skin);
        ++k;
    }
    // Placed by SkinCount, not by k, so SkinCount must equal the number of enabled bits for the
    // totals to line up with the blocks.
    const int totalsX = PanelTotalsX(skinCount);
    WritePanelCount(text, totalsX, PanelAliveTop, World.TotalAlive, PanelFont::LargeBold,
                    PanelTotalsRoom);
    WritePanelCount(text, totalsX, PanelDeathsTop, World.TotalDeaths, PanelFont::Small,
                    PanelTotalsRoom);
}

}  // namespace

void ReferenceRenderFrame(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right;
    const int height = client.bottom;
    // Read once, so all status lines of a frame show the same moment.
    const int32_t now = WallClockSeconds();

    MemoryDC back(dc);
    MemoryDC sprites(dc);
    MemoryDC panel(dc);
    // No background is painted: a new bitmap comes zero-filled (the system
    // never hands out memory with old contents), and that black is the arena.
    GdiObject<HBITMAP> backBitmap(CreateCompatibleBitmap(dc, width, height));
    const int32_t panelWidth = InfoPanel.width;
    const int32_t panelHeight = InfoPanel.height;
    // Made compatible with the window's DC: a new memory DC holds a monochrome bitmap, and one
    // made to match it would have no colours.
    GdiObject<HBITMAP> panelBitmap(CreateCompatibleBitmap(dc, panelWidth, panelHeight));
    // Outside the inner block on purpose, because the back bitmap must still be selected for the
    // final BitBlt.
    Selection backSelection(back.get(), backBitmap.get());

    {
        Selection sheet(sprites.get(), DrawingAssets.WallSheet);
        DrawRow(back.get(), sprites.get(), World.walls,
                [](const Wall& wall) { return wall.frame; });
        // Plain SelectObject is enough for the later sheets, since `sheet` already remembers the
        // DC's first bitmap and puts that back.
        SelectObject(sprites.get(), DrawingAssets.BombSheet);
        DrawRow(back.get(), sprites.get(), World.bombs,
                [](const Bomb& bomb) { return bomb.frame; });
        SelectObject(sprites.get(), DrawingAssets.FlameSheet);
        DrawRow(back.get(), sprites.get(), World.flames,
                [](const Flame& flame) { return flame.shapeBase + flame.step; });
        // Selected last and left in place, as DrawCounts takes the panel's icons from this same
        // sheet.
        SelectObject(sprites.get(), DrawingAssets.PlayerSheet);
        DrawPlayers(back.get(), sprites.get(), World.players);

        // Put back what each surface held so the shared pens, brushes, fonts
        // and sheets stay unselected between frames.
        Selection panelSelection(panel.get(), panelBitmap.get());
        Selection pen(panel.get(), GetStockObject(WHITE_PEN));
        Selection brush(panel.get(), GetStockObject(DKGRAY_BRUSH));
        // Covers the whole panel bitmap, with the pen's outline on its outermost pixels, so it
        // must come before icons and text.
        Rectangle(panel.get(), 0, 0, panelWidth, panelHeight);
        Selection font(panel.get(), DrawingAssets.LargeBoldFont);
        GdiTextState textState = StartGdiText(panel.get());
        const PanelTextOutput text = GdiPanelText(&textState);
        DrawCounts(panel.get(), sprites.get(), text);
        DrawStatusLines(text, panelWidth, panelHeight, now, KeyHintsShown);

        // One constant alpha for the whole panel, with no per-pixel alpha. At 160, a grey of 64
        // over black comes out as 160 * 64 / 255, about 40.
        BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(PanelAlpha), 0};
        AlphaBlend(back.get(), InfoPanel.x, InfoPanel.y, panelWidth, panelHeight, panel.get(), 0, 0,
                   panelWidth, panelHeight, blend);
    }

    BitBlt(dc, 0, 0, width, height, back.get(), 0, 0, SRCCOPY);
}
