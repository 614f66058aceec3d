// The info panel's picture kept from frame to frame at the panel's size and
// drawn again only where its reading changed, for both platforms: the kept
// pixels (the platform's own surface where its text needs one, as GDI's DIB
// section, or the kept picture's own memory), what they show, the areas to
// draw again and what to hand to ComposeFrame. The platform writes only the
// text.
#pragma once
#include <cstdint>
#include <memory>

#include "render/portable/panel_layout.h"
#include "render/portable/panel_text.h"
#include "render/portable/pixel_grid.h"

// Fresh memory costs page faults, and text is dear (GDI under Wine), so the
// picture stays until the panel's size changes.
struct KeptPanel {
    PixelGrid picture{nullptr, 0, 0};       // no pixels while there is none
    ShownPanel shown{};                     // what `picture` shows
    std::unique_ptr<uint32_t[]> ownPixels;  // its pixels, unless the platform's surface has them
};

// Whether a picture of width x height is kept.
bool KeptPanelIs(const KeptPanel& kept, int32_t width, int32_t height);

// The picture kept in `pixels` from now on, the platform's surface of the
// panel's size, with nothing drawn on it yet; none kept when they are null.
void KeepPanelOn(KeptPanel& kept, const PixelGrid& pixels);

// The picture kept in memory of its own at width x height, made anew, with
// nothing drawn on it, only when the size changes; none when a side is 0 or
// the memory cannot be had.
void SizeKeptPanel(KeptPanel& kept, int32_t width, int32_t height);

// Where the kept picture must be drawn again for `now` of the wall clock
// (RenewPanelReading: the whole picture while nothing is drawn on it); none
// when no picture is kept.
PanelRedraw RenewKeptPanel(KeptPanel& kept, int32_t now);

// The areas of `redraw` as the whole rows of a picture `width` wide that they
// reach, as one area: for a platform whose text writes whole rows.
PanelRedraw JoinedIntoRows(const PanelRedraw& redraw, int32_t width);

// The platform's text on the kept picture while `area` of it is drawn
// again: `within` readies the platform to write within the area alone and
// gives the text output doing so.
struct KeptPanelText {
    PanelTextOutput (*within)(void* context, const PixelGrid& picture, const PixelRect& area);
    void* context;
};

// The kept picture drawn again within each of `areas`, with the icons from
// the run-marked `playerSheet`, the text through `text`, the status lines at
// `now` with the key hints when `keyHints`: each area comes out as a whole
// drawing would leave it.
void RedrawKeptPanel(KeptPanel& kept, const PixelGrid& playerSheet, const KeptPanelText& text,
                     int32_t now, bool keyHints, const PanelRedraw& areas);

// The picture to blend onto the frame: the kept one once drawn, else none.
PixelGrid KeptPanelPicture(const KeptPanel& kept);
