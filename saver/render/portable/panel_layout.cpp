#include "render/portable/panel_layout.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "render/portable/addresses.h"
#include "render/portable/keyed_sheet.h"
#include "sim/settings.h"
#include "sim/world.h"

namespace {

// A skin's block: its icon, then its two counts a little to the right.
constexpr int32_t FirstCountX = 32;
constexpr int32_t IconToCount = 26;
constexpr int32_t BlockPitch = 64;
constexpr int32_t EmblemStep = 4;    // between the overlapping icons of the emblem
constexpr int32_t TotalsWidth = 48;  // from the totals to the panel's right edge
static_assert(PanelCountRoom == BlockPitch - IconToCount - 1, "to a pixel before the next icon");
static_assert(PanelTotalsRoom == TotalsWidth - 2, "to a pixel before the outline");

// Each status line ends this far left of the panel's right edge.
constexpr int32_t StatusLineInset = 4;
// The five lines' bottoms, from the panel's bottom edge up.
constexpr int32_t LastBaselineAbove = 2;
constexpr int32_t StatusLinePitch = 12;
constexpr int32_t StatusLineCount = PanelStatusLines;
enum StatusLine : int32_t { SpaceLine, DonateLine, TimerLine, AddressLine, ClockLine };

constexpr int TextCapacity = 64;  // the longest number or time text and more

// A glyph may reach this many rows past its font's cell.
constexpr int32_t GlyphSlack = 2;

constexpr PixelRect Everywhere{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

// Rows of the picture, from `top` to before `bottom`.
struct Rows {
    int32_t top, bottom;
};

// Every length below is in panel pixels, `scale` picture pixels a side; the
// fonts' cells are scale times as high.
int32_t CellHeight(PanelFont font, int32_t scale) { return PanelFontCellHeight(font) * scale; }

// The rows a text whose cell starts at `top` in `font` may write into.
Rows TextReach(int32_t top, PanelFont font, int32_t scale) {
    return Rows{top - GlyphSlack * scale, top + CellHeight(font, scale) + GlyphSlack * scale};
}

// Whether a text of `font` whose cell starts at `top`, and that writes within
// the columns from `left` to before `right`, may write into `area`.
bool MayReach(int32_t top, PanelFont font, int32_t left, int32_t right, const PixelRect& area,
              int32_t scale) {
    const Rows reach = TextReach(top, font, scale);
    return reach.top < area.bottom && reach.bottom > area.top &&
           left - GlyphSlack * scale < area.right && right + GlyphSlack * scale > area.left;
}

int32_t DigitsOf(int64_t value) {
    int32_t digits = 1;
    for (; value >= 10 || value <= -10; value /= 10) ++digits;
    return digits + (value < 0);
}

// Where a count may write, from its left: no digit is wider than its
// font's cell is high.
int32_t CountReach(int64_t value, PanelFont font, int32_t scale) {
    return DigitsOf(value) * CellHeight(font, scale);
}

int32_t BaselineOf(int32_t height, int32_t line, int32_t scale) {
    return height - (LastBaselineAbove + StatusLinePitch * (StatusLineCount - 1 - line)) * scale;
}

// Where a status line's cell starts: its fonts' cells are the same height.
constexpr PanelFont StatusFont = PanelFont::Small;
constexpr PanelFont StatusHighlightFont = PanelFont::SmallBold;
static_assert(PanelFontCellHeight(StatusFont) == PanelFontCellHeight(StatusHighlightFont), "");
int32_t StatusLineTop(int32_t height, int32_t line, int32_t scale) {
    return BaselineOf(height, line, scale) - CellHeight(StatusFont, scale);
}

// The icon from a player sheet scaled as the picture.
void DrawSkinIcon(const PixelGrid& panel, const PixelGrid& playerSheet, int32_t x, int32_t skin,
                  const PixelRect& area, int32_t scale) {
    const int32_t size = PanelIconSize * scale, pitch = PanelIconPitch * scale;
    if (!playerSheet.pixels || playerSheet.width < size || playerSheet.height < (skin + 1) * pitch)
        return;
    const SpriteCopy icon{
        playerSheet.pixels + static_cast<size_t>(skin) * pitch * playerSheet.width,
        playerSheet.width, x, PanelIconTop * scale, size};
    const PixelRect clip = Within(area, PixelRect{0, 0, panel.width, panel.height});
    if (!IsEmpty(clip)) CopyKeyedSprite(icon, clip, panel);
}

// The death counts are 64-bit: a year of a crowded arena passes 2^31 deaths.
void WriteCount(const PanelTextOutput& text, int32_t x, int32_t y, int64_t value, PanelFont font,
                const PixelRect& area, int32_t scale, int32_t room) {
    if (!MayReach(y, font, x, x + CountReach(value, font, scale), area, scale)) return;
    WritePanelCount(text, x, y, value, font, room);
}

PanelReading ReadPanel(int32_t now) {
    PanelReading reading{};
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        reading.aliveBySkin[skin] = World.AliveBySkin[skin];
        reading.deathsBySkin[skin] = World.DeathsBySkin[skin];
    }
    reading.totalAlive = World.TotalAlive;
    reading.totalDeaths = World.TotalDeaths;
    reading.startTime = World.StartTime;
    reading.now = now;
    return reading;
}

bool HasSameClock(const PanelReading& a, const PanelReading& b) {
    return a.startTime == b.startTime && a.now == b.now;
}

// Whether status `line` of a picture `width` x `height`, its left end at
// `left` as last drawn, may write into `area`.
bool StatusLineMayReach(StatusLine line, int32_t left, int32_t width, int32_t height,
                        const PixelRect& area) {
    const int32_t scale = PanelScaleOf(height);
    return MayReach(StatusLineTop(height, line, scale), StatusFont, left, width, area, scale);
}

// DrawStatusLine with the line's inset from the right edge given.
int32_t DrawStatusLineInset(const PanelTextOutput& text, int32_t baselineY, const char* label,
                            const char* highlight, const char* rest, uint32_t textColour,
                            uint32_t highlightColour, int32_t rightEdge, PanelFont textFont,
                            PanelFont highlightFont, int32_t inset) {
    int32_t used = inset;
    if (rest) {
        const int32_t width = text.measure(text.context, rest, textFont);
        text.draw(text.context, rest, rightEdge - inset, baselineY, TextAnchor::BottomRight,
                  textFont, textColour);
        used = width + inset;
    }
    if (highlight) {
        const int32_t width = text.measure(text.context, highlight, highlightFont);
        text.draw(text.context, highlight, rightEdge - used, baselineY, TextAnchor::BottomRight,
                  highlightFont, highlightColour);
        used += width;
    }
    text.draw(text.context, label, rightEdge - used, baselineY, TextAnchor::BottomRight, textFont,
              textColour);
    return rightEdge - used - text.measure(text.context, label, textFont);
}

// The five status lines, those that may reach `area`, each noting its left
// end in `lefts`; the key hints only with `keyHints`, else their left ends
// stay at 0, which never misses an area.
void DrawStatusLinesIn(const PanelTextOutput& text, int32_t width, int32_t height, int32_t now,
                       bool keyHints, const PixelRect& area, int32_t* lefts) {
    const PanelFont textFont = StatusFont;
    const PanelFont highlightFont = StatusHighlightFont;
    const int32_t scale = PanelScaleOf(height);
    const int32_t inset = StatusLineInset * scale;
    auto reaches = [&](StatusLine line) {
        return StatusLineMayReach(line, lefts[line], width, height, area);
    };
    if (keyHints && reaches(SpaceLine))
        lefts[SpaceLine] = DrawStatusLineInset(text, BaselineOf(height, SpaceLine, scale), "Press",
                                               " SPACE ", "to play zorbek online!", StatusGreen,
                                               StatusYellow, width, textFont, highlightFont, inset);
    if (keyHints && reaches(DonateLine))
        lefts[DonateLine] = DrawStatusLineInset(
            text, BaselineOf(height, DonateLine, scale), "Press", " D ", "to donate this project!",
            StatusGreen, StatusYellow, width, textFont, highlightFont, inset);

    if (reaches(TimerLine)) {
        char timer[TextCapacity];
        // The seconds wrap at 2^31 (in 2038); their difference in unsigned
        // arithmetic is exact across the wrap.
        const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) -
                                                     static_cast<uint32_t>(World.StartTime));
        std::snprintf(timer, sizeof timer, "%d:%02d", elapsed / 60, elapsed % 60);
        lefts[TimerLine] = DrawStatusLineInset(text, BaselineOf(height, TimerLine, scale), "Timer ",
                                               timer, nullptr, PanelWhite, PanelWhite, width,
                                               textFont, highlightFont, inset);
    }
    if (reaches(AddressLine))
        lefts[AddressLine] = DrawStatusLineInset(
            text, BaselineOf(height, AddressLine, scale), "Zorbek online ", GameSiteAddress,
            nullptr, StatusOrange, PanelWhite, width, textFont, highlightFont, inset);

    if (reaches(ClockLine)) {
        // Read as unsigned: the 32-bit seconds stay valid past 2038.
        char clock[TextCapacity] = "";
        const std::time_t seconds = static_cast<std::time_t>(static_cast<uint32_t>(now));
        if (const std::tm* local = std::localtime(&seconds))
            std::snprintf(clock, sizeof clock, "%d:%02d:%02d", local->tm_hour, local->tm_min,
                          local->tm_sec);
        lefts[ClockLine] =
            DrawStatusLineInset(text, BaselineOf(height, ClockLine, scale), "Now ", clock, nullptr,
                                PanelWhite, PanelWhite, width, textFont, highlightFont, inset);
    }
}

}  // namespace

PanelSkinBlock PanelBlockOf(int32_t skinCount, int32_t k) {
    const int32_t countX = FirstCountX + k * BlockPitch;
    // The emblem starts where the next skin's icon would.
    const int32_t emblemX = FirstCountX - IconToCount + skinCount * BlockPitch + EmblemStep * k;
    return PanelSkinBlock{countX - IconToCount, countX, emblemX};
}

int32_t PanelTotalsX(int32_t skinCount) {
    return FirstCountX + skinCount * (BlockPitch + EmblemStep);
}

int32_t PanelWidth(int32_t skinCount) { return PanelTotalsX(skinCount) + TotalsWidth; }

void WritePanelCount(const PanelTextOutput& text, int32_t x, int32_t y, int64_t value,
                     PanelFont font, int32_t room) {
    char digits[TextCapacity];
    std::snprintf(digits, sizeof digits, "%" PRId64, value);
    if (text.measure(text.context, digits, font) <= room) {
        text.draw(text.context, digits, x, y, TextAnchor::TopLeft, font, PanelWhite);
        return;
    }
    const PanelFont narrow = PanelFont::Small;
    if (text.measure(text.context, digits, narrow) <= room) {
        text.draw(text.context, digits, x, y, TextAnchor::TopLeft, narrow, PanelWhite);
        return;
    }
    // The last character ends at the room's end.
    const int32_t count = static_cast<int32_t>(std::strlen(digits));
    char character[2] = {digits[count - 1], 0};
    const int32_t span = std::max(0, room - text.measure(text.context, character, narrow));
    for (int32_t i = 0; i < count; ++i) {
        character[0] = digits[i];
        text.draw(text.context, character, x + span * i / (count - 1), y, TextAnchor::TopLeft,
                  narrow, PanelWhite);
    }
}

int32_t PanelScaleOf(int32_t pictureHeight) {
    return pictureHeight >= 2 * PanelHeight ? pictureHeight / PanelHeight : 1;
}

int32_t DrawStatusLine(const PanelTextOutput& text, int32_t baselineY, const char* label,
                       const char* highlight, const char* rest, uint32_t textColour,
                       uint32_t highlightColour, int32_t rightEdge, PanelFont textFont,
                       PanelFont highlightFont) {
    return DrawStatusLineInset(text, baselineY, label, highlight, rest, textColour, highlightColour,
                               rightEdge, textFont, highlightFont, StatusLineInset);
}

void DrawStatusLines(const PanelTextOutput& text, int32_t width, int32_t height, int32_t now,
                     bool keyHints) {
    int32_t lefts[StatusLineCount] = {};
    DrawStatusLinesIn(text, width, height, now, keyHints, Everywhere, lefts);
}

PixelRect PanelRedrawBounds(const PanelRedraw& redraw) {
    PixelRect bounds{0, 0, 0, 0};
    for (int32_t i = 0; i < redraw.count; ++i) bounds = Around(bounds, redraw.areas[i]);
    return bounds;
}

PanelRedraw WholePanelRedraw(int32_t width, int32_t height) {
    return PanelRedraw{1, {PixelRect{0, 0, width, height}}};
}

PanelRedraw RenewPanelReading(ShownPanel& shown, int32_t now, int32_t width, int32_t height) {
    const PanelReading reading = ReadPanel(now);
    const PanelReading before = shown.reading;
    const bool wasDrawn = shown.drawn;
    shown.reading = reading;
    shown.drawn = true;
    if (!wasDrawn) {
        // A picture made anew may be of another width: where its lines end
        // is found again as it is drawn whole.
        for (int32_t& left : shown.statusLeft) left = 0;
        return WholePanelRedraw(width, height);
    }
    PanelRedraw redraw{};
    const int32_t scale = PanelScaleOf(height);
    // A count that changed, where it may write before or now. Each place
    // draws every text that reaches it again: places that overlap are drawn
    // as one, so that the texts they share are drawn once, and so are all
    // those that reach the first status line, the dearest text of all (the
    // death counts' rows reach its rows, the living counts' do not).
    PixelRect nearStatus{0, 0, 0, 0};
    auto addCount = [&](int32_t x, int32_t top, PanelFont font, int64_t then, int64_t value) {
        if (value == then) return;
        const int32_t reach =
            std::max(CountReach(then, font, scale), CountReach(value, font, scale));
        const Rows rows = TextReach(top, font, scale);
        const PixelRect place{x - GlyphSlack * scale, rows.top, x + reach + GlyphSlack * scale,
                              rows.bottom};
        if (StatusLineMayReach(SpaceLine, shown.statusLeft[SpaceLine], width, height, place))
            nearStatus = Around(nearStatus, place);
        else
            redraw.areas[redraw.count++] = place;
    };
    int32_t k = 0;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        if (!(Settings.SkinSelect & (1u << skin))) continue;
        const int32_t x = PanelBlockOf(Settings.SkinCount, k++).countX * scale;
        addCount(x, PanelAliveTop * scale, PanelFont::LargeBold, before.aliveBySkin[skin],
                 reading.aliveBySkin[skin]);
        addCount(x, PanelDeathsTop * scale, PanelFont::Small, before.deathsBySkin[skin],
                 reading.deathsBySkin[skin]);
    }
    const int32_t totalsX = PanelTotalsX(Settings.SkinCount) * scale;
    addCount(totalsX, PanelAliveTop * scale, PanelFont::LargeBold, before.totalAlive,
             reading.totalAlive);
    addCount(totalsX, PanelDeathsTop * scale, PanelFont::Small, before.totalDeaths,
             reading.totalDeaths);
    if (!IsEmpty(nearStatus)) redraw.areas[redraw.count++] = nearStatus;
    // Each merge may make a place meet others: until none overlap.
    for (bool merged = true; merged;) {
        merged = false;
        for (int32_t i = 0; i < redraw.count && !merged; ++i)
            for (int32_t j = i + 1; j < redraw.count && !merged; ++j)
                if (!IsEmpty(Within(redraw.areas[i], redraw.areas[j]))) {
                    redraw.areas[i] = Around(redraw.areas[i], redraw.areas[j]);
                    redraw.areas[j] = redraw.areas[--redraw.count];
                    merged = true;
                }
    }
    // The clock's line is the last, below the timer's.
    static_assert(ClockLine > TimerLine, "");
    if (!HasSameClock(reading, before))
        redraw.areas[redraw.count++] =
            PixelRect{0, TextReach(StatusLineTop(height, TimerLine, scale), StatusFont, scale).top,
                      width, height};
    return redraw;
}

void DrawPanelPicture(const PixelGrid& panel, const PixelGrid& playerSheet,
                      const PanelTextOutput& text, int32_t now, bool keyHints,
                      const PixelRect& area, ShownPanel& shown) {
    if (!panel.pixels) return;
    const PixelRect whole{0, 0, panel.width, panel.height};
    if (IsEmpty(Within(area, whole))) return;
    const int32_t scale = PanelScaleOf(panel.height);
    // The outline `scale` pixels wide: white throughout, then the fill
    // within its one-pixel outline.
    const PixelRect inner{scale - 1, scale - 1, panel.width - scale + 1, panel.height - scale + 1};
    if (scale > 1) DrawOutlinedRectWithin(panel, whole, area, PanelWhite, PanelWhite);
    DrawOutlinedRectWithin(panel, inner, area, PanelWhite, PanelFill);
    // Icon, counts, emblem icon, block by block, each count within its room.
    const int32_t skinCount = Settings.SkinCount;
    int32_t k = 0;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        if (!(Settings.SkinSelect & (1u << skin))) continue;
        const PanelSkinBlock block = PanelBlockOf(skinCount, k);
        const int32_t countX = block.countX * scale;
        DrawSkinIcon(panel, playerSheet, block.iconX * scale, skin, area, scale);
        WriteCount(text, countX, PanelAliveTop * scale, World.AliveBySkin[skin],
                   PanelFont::LargeBold, area, scale, PanelCountRoom * scale);
        WriteCount(text, countX, PanelDeathsTop * scale, World.DeathsBySkin[skin], PanelFont::Small,
                   area, scale, PanelCountRoom * scale);
        DrawSkinIcon(panel, playerSheet, block.emblemX * scale, skin, area, scale);
        ++k;
    }
    const int32_t totalsX = PanelTotalsX(skinCount) * scale;
    WriteCount(text, totalsX, PanelAliveTop * scale, World.TotalAlive, PanelFont::LargeBold, area,
               scale, PanelTotalsRoom * scale);
    WriteCount(text, totalsX, PanelDeathsTop * scale, World.TotalDeaths, PanelFont::Small, area,
               scale, PanelTotalsRoom * scale);
    DrawStatusLinesIn(text, panel.width, panel.height, now, keyHints, area, shown.statusLeft);
}
