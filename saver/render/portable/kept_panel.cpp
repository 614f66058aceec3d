// The kept panel picture: its pixels kept or remade for the panel's size, its
// reading renewed and the areas that changed drawn again.
#include "render/portable/kept_panel.h"

#include <new>
#include <utility>

bool KeptPanelIs(const KeptPanel& kept, int32_t width, int32_t height) {
    return kept.picture.pixels && kept.picture.width == width && kept.picture.height == height;
}

void KeepPanelOn(KeptPanel& kept, const PixelGrid& pixels) {
    kept.picture = pixels.pixels ? pixels : PixelGrid{nullptr, 0, 0};
    kept.shown.drawn = false;
    if (kept.ownPixels.get() != pixels.pixels) kept.ownPixels.reset();
}

void SizeKeptPanel(KeptPanel& kept, int32_t width, int32_t height) {
    // A failed allocation leaves a 0 x 0 picture, so the next call at the same size tries again.
    if (KeptPanelIs(kept, width, height)) return;
    std::unique_ptr<uint32_t[]> pixels;
    if (width > 0 && height > 0)
        pixels.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width) * height]());
    // The local pointer still owns the new pixels here, so this call frees only the old ones
    // before ownership moves over.
    KeepPanelOn(kept, PixelGrid{pixels.get(), width, height});
    kept.ownPixels = std::move(pixels);
}

PanelRedraw RenewKeptPanel(KeptPanel& kept, int32_t now) {
    if (!kept.picture.pixels) return PanelRedraw{};
    // This marks the picture as drawn before anything is drawn, so the returned areas must go
    // through RedrawKeptPanel before KeptPanelPicture is used.
    return RenewPanelReading(kept.shown, now, kept.picture.width, kept.picture.height);
}

PanelRedraw JoinedIntoRows(const PanelRedraw& redraw, int32_t width) {
    if (redraw.count == 0) return PanelRedraw{};
    const PixelRect bounds = PanelRedrawBounds(redraw);
    // Rows between the areas are included: rows 5 to 20 and 30 to 40 become 5 to 40.
    return PanelRedraw{1, {PixelRect{0, bounds.top, width, bounds.bottom}}};
}

void RedrawKeptPanel(KeptPanel& kept, const PixelGrid& playerSheet, const KeptPanelText& text,
                     int32_t now, bool keyHints, const PanelRedraw& areas) {
    for (int32_t i = 0; i < areas.count; ++i) {
        const PixelRect& area = areas.areas[i];
        // `within` is called afresh for each area, since an output may hold only the latest area's
        // rows, as RowsTextTarget does.
        DrawPanelPicture(kept.picture, playerSheet, text.within(text.context, kept.picture, area),
                         now, keyHints, area, kept.shown);
    }
}

PixelGrid KeptPanelPicture(const KeptPanel& kept) {
    return kept.shown.drawn ? kept.picture : PixelGrid{nullptr, 0, 0};
}
