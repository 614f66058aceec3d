// The info panel's picture: its size and starting place, the per-skin blocks
// of icons and counts, the totals and the five status lines, each number in
// one place. The picture is drawn at the origin of a grid of the panel's own
// size and blended onto the frame by the frame composer.
#pragma once
#include <cstdint>

#include "render/portable/panel_text.h"
#include "render/portable/pixel_grid.h"
#include "sim/settings.h"

constexpr int32_t PanelHeight = 96;
constexpr int32_t PanelStartMargin = 20;  // from the arena's right and bottom edges
constexpr uint32_t PanelAlpha = 160;      // constant alpha of the blend onto the arena

constexpr uint32_t PanelWhite = PixelColour(255, 255, 255);  // outline, numbers
constexpr uint32_t PanelFill = PixelColour(64, 64, 64);      // the platform's dark grey
constexpr uint32_t StatusGreen = PixelColour(0, 255, 0);
constexpr uint32_t StatusYellow = PixelColour(255, 255, 0);
constexpr uint32_t StatusOrange = PixelColour(255, 128, 0);

// A skin's icon is the top-left square of its row of the player sheet, where
// cells are one pixel larger than the figure.
constexpr int32_t PanelIconSize = 23;
constexpr int32_t PanelIconPitch = PanelIconSize + 1;
constexpr int32_t PanelIconTop = 8;
constexpr int32_t PanelAliveTop = 6;    // the living count, large bold
constexpr int32_t PanelDeathsTop = 20;  // the death count, small

// Where the k-th enabled skin (0 first) of `skinCount` puts its icon and its
// two counts, and its copy of the icon in the emblem of the totals block. The
// emblem's icons overlap, each a few pixels right of the one before.
struct PanelSkinBlock {
    int32_t iconX, countX, emblemX;
};
PanelSkinBlock PanelBlockOf(int32_t skinCount, int32_t k);

// The x of the two totals, right of the emblem.
int32_t PanelTotalsX(int32_t skinCount);

int32_t PanelWidth(int32_t skinCount);

// A picture PanelHeight x scale high is the panel at that display scale
// (display_scale.h): every length of its layout, its outline and the icons
// scale times as large, the fonts' cells scale times as high. Below twice
// PanelHeight, 1.
int32_t PanelScaleOf(int32_t pictureHeight);

// A count's room right of its place: a skin's to a pixel before the next
// block's icon, the totals' to a pixel before the outline (at scale 1).
constexpr int32_t PanelCountRoom = 37;
constexpr int32_t PanelTotalsRoom = 46;

// A count with the top-left of its text at (x, y) in `font`, within `room`
// pixels: one wider than its room is written in the small face, and if that
// is still too wide with its characters drawn closer together, the last
// ending at the room's end, so that long counts stay inside their blocks
// and the panel keeps its size and places.
void WritePanelCount(const PanelTextOutput& text, int32_t x, int32_t y, int64_t value,
                     PanelFont font, int32_t room);

// One status line: label, highlight and rest side by side, laid out from the
// right so that the line ends a few pixels left of `rightEdge`, all on the
// bottom line `baselineY`. `highlight` and `rest` may be null. Gives the
// line's left end.
int32_t DrawStatusLine(const PanelTextOutput& text, int32_t baselineY, const char* label,
                       const char* highlight, const char* rest, uint32_t textColour,
                       uint32_t highlightColour, int32_t rightEdge, PanelFont textFont,
                       PanelFont highlightFont);

// Whether the panel offers its keys: only where they reach the saver, which a
// hack's keyboard, its daemon's, does not.
constexpr bool KeyHintsShown = true;
constexpr bool KeyHintsLeftOut = false;

// The five status lines of a panel `width` x `height`: the two key hints
// (their places left empty without `keyHints`), the run timer, the game
// site's address and the clock, both of the one reading `now` of the wall
// clock in seconds.
void DrawStatusLines(const PanelTextOutput& text, int32_t width, int32_t height, int32_t now,
                     bool keyHints);

// All that the picture shows of the World and the clock. The rest of it
// (settings, sheets, fonts) stays for the run, so a picture drawn for the
// same reading is the same picture and need not be drawn again.
struct PanelReading {
    int32_t aliveBySkin[SkinTotal];
    int64_t deathsBySkin[SkinTotal];
    int32_t totalAlive;
    int64_t totalDeaths;
    int32_t startTime;
    int32_t now;
};
constexpr int32_t PanelStatusLines = 5;

// What a kept picture shows; not `drawn` until one is drawn, nor once the
// picture is made anew. Each status line's left end, as last drawn, tells
// what it may cover; 0 until it is drawn.
struct ShownPanel {
    PanelReading reading;
    bool drawn;
    int32_t statusLeft[PanelStatusLines];
};

// Where a kept picture must be drawn again: rectangles of it, none when
// nothing changed. At most one per count and one for the timer and clock.
constexpr int32_t MostPanelRedraws = 2 * (SkinTotal + 1) + 1;
struct PanelRedraw {
    int32_t count;
    PixelRect areas[MostPanelRedraws];
};
// The smallest rectangle holding them all; empty when there are none.
PixelRect PanelRedrawBounds(const PanelRedraw& redraw);
// The whole of a `width` x `height` picture drawn again.
PanelRedraw WholePanelRedraw(int32_t width, int32_t height);

// Where the kept picture of `shown`, `width` x `height`, must be drawn again
// for `now`: the place of each count that changed, old and new, places that
// overlap or reach the first status line joined, the timer's and the
// clock's rows when the clock moved on, or the whole picture when none was
// drawn.
// The counts change far more often than the clock, and text is dear (GDI
// under Wine). `shown` then holds the reading at `now` and counts as drawn.
PanelRedraw RenewPanelReading(ShownPanel& shown, int32_t now, int32_t width, int32_t height);

// The picture onto `panel`, a grid of the panel's size, within `area` alone:
// the outlined rectangle, the skins' blocks and the totals of the World's
// counts, icons from the run-marked `playerSheet`, and the status lines at
// `now`, with the key hints when `keyHints`. `text` must write nothing outside
// `area` either; the area comes out as a whole drawing would leave it. The
// status lines drawn note their left ends in `shown`.
void DrawPanelPicture(const PixelGrid& panel, const PixelGrid& playerSheet,
                      const PanelTextOutput& text, int32_t now, bool keyHints,
                      const PixelRect& area, ShownPanel& shown);
