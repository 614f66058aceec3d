// The arena's frames for a front end that carries the sheets in its
// executable (resources/portable/embedded_art.h) and writes the panel's text
// through a coverage rasteriser (grid_text.h): the Linux program and the web
// page. The front end gives the fonts and where the pieces go.
#pragma once
#include <cstdint>

#include "render/portable/bmp_sheet.h"
#include "render/portable/frame_composer.h"
#include "render/portable/grid_text.h"
#include "render/portable/kept_panel.h"

// What the frames are made with: the sheets decoded, at a scale above 1 also
// scaled, the panel's picture kept from frame to frame, and the composer.
struct ArenaComposition {
    DecodedSheets decoded;
    SpriteSheetPixels sheets{};        // over the decoded pixels, run-marked
    SpriteSheetPixels scaledSheets{};  // new[] memory at a scale above 1, else none
    int32_t scale = 1;
    KeptPanel panel;
    FrameComposer composer;
};

// Decodes the sheets built into the executable and marks their key runs, at
// `scale` (display_scale.h: the sheets' pixels made squares of scale x
// scale); false when one of them is missing. The frames are composed at that
// scale.
bool LoadArenaSheets(ArenaComposition& arena, int32_t scale);
// Frees the sheets and the panel's picture; the composer is stopped apart.
void FreeArenaSheets(ArenaComposition& arena);

// The sheets the frames are composed from, at the scale.
const SpriteSheetPixels& ShownSheets(const ArenaComposition& arena);

// Frames of width x height from now on, the next one whole; `rectCost` as
// for BeginComposing. False when the composer cannot start.
bool StartArenaComposing(ArenaComposition& arena, int32_t width, int32_t height, int64_t rectCost);

// The World and the panel, its text through `text` at `now` of the wall clock
// and its key hints when `keyHints`, handed to `shower` where the frame
// changed, which `damage` receives. The panel's picture is drawn again only
// when its reading or its size changed or composing started since. A panel
// that the frame cannot hold with its margin, as in a small preview, is left
// out.
void ComposeArenaFrame(ArenaComposition& arena, const GridText& text, int32_t now, bool keyHints,
                       const PieceShower& shower, FrameDamage& damage);
