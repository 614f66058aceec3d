// The composer's top level: its memory made for a frame's size, a frame's
// damage found from its sprites and its panel and cut, and each rectangle of
// it composed from black in pieces and handed to the platform.
#include "render/portable/frame_composer.h"

#include <algorithm>
#include <cstring>

#include "render/portable/keyed_sheet.h"
#include "render/portable/panel_layout.h"

namespace {

// A piece is composed in memory of this many pixels (256 KB, or one row of a
// wider frame), which stays in the processor's nearest caches while it is
// composed and copied out.
constexpr int32_t PiecePixels = 1 << 16;

// Each tile's damage: the opaque boxes of the sprites that came or went, in
// this frame and the last, both places of a panel that moved or became
// another picture, and the parts of one that stayed that were drawn anew.
void FindDamagedTiles(FrameComposer& composer, const PlacedPanel& panel,
                      const PanelRedraw& redrawn) {
    DamagedTiles& tiles = composer.tiles;
    ForgetDamage(tiles);
    AddDamageOfChangedSprites(composer.sprites[composer.current],
                              composer.sprites[composer.current ^ 1], composer.opaqueBoxes, tiles);
    const PlacedPanel& last = composer.lastPanel;
    if (panel.x != last.x || panel.y != last.y || panel.picture.pixels != last.picture.pixels ||
        panel.picture.width != last.picture.width || panel.picture.height != last.picture.height) {
        AddDamage(tiles, last.onFrame);
        AddDamage(tiles, panel.onFrame);
    } else if (panel.picture.pixels) {
        for (int32_t i = 0; i < redrawn.count; ++i) {
            const PixelRect& area = redrawn.areas[i];
            AddDamage(tiles, Within(PixelRect{panel.x + area.left, panel.y + area.top,
                                              panel.x + area.right, panel.y + area.bottom},
                                    panel.onFrame));
        }
    }
}

// `piece` of the frame composed on black in the piece's memory and handed to
// `shower`: its sprites from the filing, and the panel blended over them.
void ShowPiece(const FrameComposer& composer, const PixelRect& piece, const PlacedPanel& panel,
               const PieceShower& shower) {
    const PixelGrid target{composer.piece.get(), piece.right - piece.left,
                           piece.bottom - piece.top};
    ClearPixels(target, PixelRect{0, 0, target.width, target.height});
    DrawFiledSprites(composer.filing, piece, target);
    if (!IsEmpty(Within(panel.onFrame, piece)))  // then the panel's place is near the piece's
        BlendConstantAlpha(target, panel.x - piece.left, panel.y - piece.top, panel.picture,
                           PanelAlpha);
    shower.show(shower.target, target, piece.left, piece.top);
}

// `rect` of the frame composed and shown in pieces of whole rows, top to
// bottom.
void ShowRect(const FrameComposer& composer, const PixelRect& rect, const PlacedPanel& panel,
              const PieceShower& shower) {
    const int32_t width = rect.right - rect.left;
    const int32_t rows = std::max(1, composer.piecePixels / width);
    for (int32_t top = rect.top; top < rect.bottom; top += rows)
        ShowPiece(composer,
                  PixelRect{rect.left, top, rect.right, std::min(top + rows, rect.bottom)}, panel,
                  shower);
}

}  // namespace

void StorePiece(void* target, const PixelGrid& piece, int32_t left, int32_t top) {
    const PixelGrid& frame = *static_cast<const PixelGrid*>(target);
    for (int32_t row = 0; row < piece.height; ++row)
        std::memcpy(frame.pixels + static_cast<size_t>(top + row) * frame.width + left,
                    piece.pixels + static_cast<size_t>(row) * piece.width,
                    static_cast<size_t>(piece.width) * sizeof *piece.pixels);
}

bool BeginComposing(FrameComposer& composer, int32_t width, int32_t height, int64_t rectCost,
                    int32_t scale) {
    composer.width = composer.height = 0;  // nothing composes until all is had
    composer.composedBefore = false;
    composer.rectCost = rectCost > 0 ? rectCost : 1;
    composer.scale = scale > 0 ? scale : 1;
    composer.lastPanel = PlacedPanel{};
    for (FrameSprites& frame : composer.sprites) ForgetSprites(frame);
    // The tiles and the filing refuse a side past MostFrameSide.
    if (!SizeDamagedTiles(composer.tiles, width, height) ||
        !SizeSpriteFiling(composer.filing, width, height) ||
        !MakeOpaqueBoxTable(composer.opaqueBoxes))
        return false;
    const int32_t piecePixels = std::max(PiecePixels, width);
    composer.piece.reset(static_cast<uint32_t*>(::operator new[](
        static_cast<size_t>(piecePixels) * sizeof(uint32_t), PieceAlignment, std::nothrow)));
    if (!composer.cut) composer.cut.reset(new (std::nothrow) DamageCutScratch);
    if (!composer.piece || !composer.cut) return false;
    composer.width = width;
    composer.height = height;
    composer.piecePixels = piecePixels;
    return true;
}

void ComposeFrame(FrameComposer& composer, const SpriteSheetPixels& sheets,
                  const PixelGrid& panelPicture, int32_t panelX, int32_t panelY,
                  const PanelRedraw& panelRedrawn, const PieceShower& shower, FrameDamage& damage) {
    damage.count = 0;
    if (!composer.width) return;
    composer.current ^= 1;
    FrameSprites& sprites = composer.sprites[composer.current];
    QueueWorld(sprites, sheets, composer.width, composer.height, composer.scale);
    PlacedPanel panel{panelPicture.pixels ? panelPicture : PixelGrid{nullptr, 0, 0}, panelX, panelY,
                      PixelRect{0, 0, 0, 0}};
    panel.onFrame = ClipToGrid(PixelGrid{nullptr, composer.width, composer.height}, panelX, panelY,
                               panel.picture.width, panel.picture.height);
    bool wholeFrame = true;
    if (composer.composedBefore) {
        FindDamagedTiles(composer, panel, panelRedrawn);
        wholeFrame = CutDamage(composer.tiles, composer.rectCost, *composer.cut, damage);
    } else {
        DamageWholeFrame(damage, composer.width, composer.height);
    }
    composer.composedBefore = true;
    composer.lastPanel = panel;
    if (damage.count == 0) return;
    FileSprites(composer.filing, sprites, damage.rects, damage.count,
                wholeFrame ? WholeBlockShift : PartBlockShift);
    for (int32_t i = 0; i < damage.count; ++i) ShowRect(composer, damage.rects[i], panel, shower);
}

void ComposeFrameAgain(FrameComposer& composer, const PieceShower& shower) {
    if (!composer.width || !composer.composedBefore) return;
    const PixelRect whole{0, 0, composer.width, composer.height};
    FileSprites(composer.filing, composer.sprites[composer.current], &whole, 1, WholeBlockShift);
    ShowRect(composer, whole, composer.lastPanel, shower);
}

void EndComposing(FrameComposer& composer) { composer = FrameComposer{}; }
