#include "render/portable/arena_composition.h"

#include "render/portable/info_panel.h"
#include "render/portable/keyed_sheet.h"
#include "render/portable/panel_layout.h"
#include "resources/portable/embedded_art.h"

namespace {

void FreeScaledSheets(SpriteSheetPixels& sheets) {
    for (PixelGrid* sheet : {&sheets.player, &sheets.bomb, &sheets.wall, &sheets.flame}) {
        delete[] sheet->pixels;
        *sheet = PixelGrid{nullptr, 0, 0};
    }
}

}  // namespace

bool LoadArenaSheets(ArenaComposition& arena, int32_t scale) {
    SpriteSheetPixels& sheets = arena.sheets;
    DecodedSheets& decoded = arena.decoded;
    auto load = [](const EmbeddedFile& file, DecodedImage& image, PixelGrid& grid) {
        return DecodeKeyedSheet(file.bytes, file.size, image, grid);
    };
    if (!load(PlayerSheetFile, decoded.player, sheets.player) ||
        !load(BombSheetFile, decoded.bomb, sheets.bomb) ||
        !load(WallSheetFile, decoded.wall, sheets.wall) ||
        !load(FlameSheetFile, decoded.flame, sheets.flame))
        return false;
    arena.scale = scale > 1 ? scale : 1;
    if (arena.scale > 1) {
        SpriteSheetPixels& scaled = arena.scaledSheets;
        scaled.player = ScaledKeyedSheet(sheets.player, arena.scale);
        scaled.bomb = ScaledKeyedSheet(sheets.bomb, arena.scale);
        scaled.wall = ScaledKeyedSheet(sheets.wall, arena.scale);
        scaled.flame = ScaledKeyedSheet(sheets.flame, arena.scale);
    }
    return true;
}

void FreeArenaSheets(ArenaComposition& arena) {
    FreeScaledSheets(arena.scaledSheets);
    arena.decoded = DecodedSheets{};
    arena.sheets = SpriteSheetPixels{};
    arena.scale = 1;
    arena.panel = KeptPanel{};
}

const SpriteSheetPixels& ShownSheets(const ArenaComposition& arena) {
    return arena.scale > 1 ? arena.scaledSheets : arena.sheets;
}

bool StartArenaComposing(ArenaComposition& arena, int32_t width, int32_t height, int64_t rectCost) {
    arena.panel.shown.drawn = false;
    return BeginComposing(arena.composer, width, height, rectCost, arena.scale);
}

void ComposeArenaFrame(ArenaComposition& arena, const GridText& text, int32_t now, bool keyHints,
                       const PieceShower& shower, FrameDamage& damage) {
    KeptPanel& panel = arena.panel;
    const int32_t scale = arena.scale;
    const SpriteSheetPixels& sheets = ShownSheets(arena);
    // The panel and its margin against the arena, both in logical pixels.
    const FrameComposer& composer = arena.composer;
    const bool fits = (InfoPanel.width + PanelStartMargin) * scale <= composer.width &&
                      (InfoPanel.height + PanelStartMargin) * scale <= composer.height;
    // No picture is kept for a panel left out, so none is drawn or blended.
    SizeKeptPanel(panel, fits ? InfoPanel.width * scale : 0, fits ? InfoPanel.height * scale : 0);
    // The text is written into whole rows, so the rows of all that changed
    // are drawn again at once.
    const PanelRedraw redrawn = JoinedIntoRows(RenewKeptPanel(panel, now), panel.picture.width);
    RowsTextTarget rows{text, PixelGrid{nullptr, 0, 0}, 0, 0};
    RedrawKeptPanel(panel, sheets.player, KeptPanelTextWithinRows(&rows), now, keyHints, redrawn);
    ComposeFrame(arena.composer, sheets, KeptPanelPicture(panel), InfoPanel.x * scale,
                 InfoPanel.y * scale, redrawn, shower, damage);
}
