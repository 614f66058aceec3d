#include "render/portable/panel_layout.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "render/portable/keyed_sheet.h"
#include "shell/portable/addresses.h"
#include "shell/portable/settings.h"
#include "sim/world.h"

namespace {

// A skin's block: its icon, then its two counts a little to the right.
constexpr int32_t FirstCountX = 32;
constexpr int32_t IconToCount = 26;
constexpr int32_t BlockPitch = 64;
constexpr int32_t EmblemStep = 4;    // between the overlapping icons of the emblem
constexpr int32_t TotalsWidth = 48;  // from the totals to the panel's right edge

// Each status line ends this far left of the panel's right edge.
constexpr int32_t StatusLineInset = 4;
// The five lines' bottoms, from the panel's bottom edge up.
constexpr int32_t LastBaselineAbove = 2;
constexpr int32_t StatusLinePitch = 12;
constexpr int32_t StatusLineCount = 5;
enum StatusLine : int32_t { SpaceLine, DonateLine, TimerLine, AddressLine, ClockLine };

constexpr int TextCapacity = 64;  // the longest number or time text and more

// A glyph may reach this many rows past its font's cell.
constexpr int32_t GlyphSlack = 2;

constexpr PanelRows AllRows{INT32_MIN, INT32_MAX};

// The rows a text whose cell starts at `top` in `font` may write into.
PanelRows TextReach(int32_t top, PanelFont font) {
    return PanelRows{top - GlyphSlack, top + PanelFontCellHeight(font) + GlyphSlack};
}

bool MayReach(int32_t top, PanelFont font, PanelRows rows) {
    const PanelRows reach = TextReach(top, font);
    return reach.top < rows.bottom && reach.bottom > rows.top;
}

int32_t BaselineOf(int32_t height, int32_t line) {
    return height - LastBaselineAbove - StatusLinePitch * (StatusLineCount - 1 - line);
}

// Where a status line's cell starts: its fonts' cells are the same height.
constexpr PanelFont StatusFont = PanelFont::Small;
constexpr PanelFont StatusHighlightFont = PanelFont::SmallBold;
static_assert(PanelFontCellHeight(StatusFont) == PanelFontCellHeight(StatusHighlightFont), "");
int32_t StatusLineTop(int32_t height, int32_t line) {
    return BaselineOf(height, line) - PanelFontCellHeight(StatusFont);
}

void DrawSkinIcon(const PixelGrid& panel, const PixelGrid& playerSheet, int32_t x, int32_t skin,
                  PanelRows rows) {
    if (!playerSheet.pixels || playerSheet.width < PanelIconSize ||
        playerSheet.height < (skin + 1) * PanelIconPitch)
        return;
    const SpriteCopy icon{playerSheet.pixels + skin * PanelIconPitch * playerSheet.width,
                          playerSheet.width, x, PanelIconTop, PanelIconSize};
    CopyKeyedSprite(icon, PixelRect{0, rows.top, panel.width, rows.bottom}, panel);
}

// The death counts are 64-bit: a year of a crowded arena passes 2^31 deaths.
void WriteCount(const PanelTextOutput& text, int32_t x, int32_t y, int64_t value, PanelFont font,
                PanelRows rows) {
    if (!MayReach(y, font, rows)) return;
    char digits[TextCapacity];
    std::snprintf(digits, sizeof digits, "%" PRId64, value);
    text.draw(text.context, digits, x, y, TextAnchor::TopLeft, font, PanelWhite);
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

bool HasSameCounts(const PanelReading& a, const PanelReading& b) {
    for (int32_t skin = 0; skin < SkinTotal; ++skin)
        if (a.aliveBySkin[skin] != b.aliveBySkin[skin] ||
            a.deathsBySkin[skin] != b.deathsBySkin[skin])
            return false;
    return a.totalAlive == b.totalAlive && a.totalDeaths == b.totalDeaths;
}

bool HasSameClock(const PanelReading& a, const PanelReading& b) {
    return a.startTime == b.startTime && a.now == b.now;
}

// The five status lines, those that may reach `rows`.
void DrawStatusLinesIn(const PanelTextOutput& text, int32_t width, int32_t height, int32_t now,
                       PanelRows rows) {
    const PanelFont textFont = StatusFont;
    const PanelFont highlightFont = StatusHighlightFont;
    auto reaches = [&](StatusLine line) {
        return MayReach(StatusLineTop(height, line), textFont, rows);
    };
    if (reaches(SpaceLine))
        DrawStatusLine(text, BaselineOf(height, SpaceLine), "Press", " SPACE ",
                       "to play zorbek online!", StatusGreen, StatusYellow, width, textFont,
                       highlightFont);
    if (reaches(DonateLine))
        DrawStatusLine(text, BaselineOf(height, DonateLine), "Press", " D ",
                       "to donate this project!", StatusGreen, StatusYellow, width, textFont,
                       highlightFont);

    if (reaches(TimerLine)) {
        char timer[TextCapacity];
        // The seconds wrap at 2^31 (in 2038); their difference in unsigned
        // arithmetic is exact across the wrap.
        const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) -
                                                     static_cast<uint32_t>(World.StartTime));
        std::snprintf(timer, sizeof timer, "%d:%02d", elapsed / 60, elapsed % 60);
        DrawStatusLine(text, BaselineOf(height, TimerLine), "Timer ", timer, nullptr, PanelWhite,
                       PanelWhite, width, textFont, highlightFont);
    }
    if (reaches(AddressLine))
        DrawStatusLine(text, BaselineOf(height, AddressLine), "Zorbek online ", GameSiteAddress,
                       nullptr, StatusOrange, PanelWhite, width, textFont, highlightFont);

    if (reaches(ClockLine)) {
        // Read as unsigned: the 32-bit seconds stay valid past 2038.
        char clock[TextCapacity] = "";
        const std::time_t seconds = static_cast<std::time_t>(static_cast<uint32_t>(now));
        if (const std::tm* local = std::localtime(&seconds))
            std::snprintf(clock, sizeof clock, "%d:%02d:%02d", local->tm_hour, local->tm_min,
                          local->tm_sec);
        DrawStatusLine(text, BaselineOf(height, ClockLine), "Now ", clock, nullptr, PanelWhite,
                       PanelWhite, width, textFont, highlightFont);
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

void DrawStatusLine(const PanelTextOutput& text, int32_t baselineY, const char* label,
                    const char* highlight, const char* rest, uint32_t textColour,
                    uint32_t highlightColour, int32_t rightEdge, PanelFont textFont,
                    PanelFont highlightFont) {
    int32_t used = StatusLineInset;
    if (rest) {
        const int32_t width = text.measure(text.context, rest, textFont);
        text.draw(text.context, rest, rightEdge - StatusLineInset, baselineY,
                  TextAnchor::BottomRight, textFont, textColour);
        used = width + StatusLineInset;
    }
    if (highlight) {
        const int32_t width = text.measure(text.context, highlight, highlightFont);
        text.draw(text.context, highlight, rightEdge - used, baselineY, TextAnchor::BottomRight,
                  highlightFont, highlightColour);
        used += width;
    }
    text.draw(text.context, label, rightEdge - used, baselineY, TextAnchor::BottomRight, textFont,
              textColour);
}

void DrawStatusLines(const PanelTextOutput& text, int32_t width, int32_t height, int32_t now) {
    DrawStatusLinesIn(text, width, height, now, AllRows);
}

PanelRows RenewPanelReading(ShownPanel& shown, int32_t now, int32_t height) {
    const PanelReading reading = ReadPanel(now);
    const bool countsChanged = !shown.drawn || !HasSameCounts(reading, shown.reading);
    const bool clockChanged = !shown.drawn || !HasSameClock(reading, shown.reading);
    shown.reading = reading;
    shown.drawn = true;
    // The counts are the top texts, the death counts the lowest of them; the
    // clock's line is the last, below the timer's.
    static_assert(PanelDeathsTop > PanelAliveTop, "");
    static_assert(ClockLine > TimerLine, "");
    const PanelRows countRows{0, TextReach(PanelDeathsTop, PanelFont::Small).bottom};
    const PanelRows clockRows{TextReach(StatusLineTop(height, TimerLine), StatusFont).top, height};
    if (countsChanged && clockChanged) return PanelRows{0, height};
    if (countsChanged) return countRows;
    if (clockChanged) return clockRows;
    return PanelRows{0, 0};
}

void DrawPanelPicture(const PixelGrid& panel, const PixelGrid& playerSheet,
                      const PanelTextOutput& text, int32_t now, PanelRows rows) {
    if (!panel.pixels) return;
    if (rows.top < 0) rows.top = 0;
    if (rows.bottom > panel.height) rows.bottom = panel.height;
    if (rows.top >= rows.bottom) return;
    DrawOutlinedRectRows(panel, PixelRect{0, 0, panel.width, panel.height}, rows.top, rows.bottom,
                         PanelWhite, PanelFill);
    // Icon, counts, emblem icon, block by block: a wide count reaches under
    // the next icon, which covers it.
    const int32_t skinCount = Settings.SkinCount;
    int32_t k = 0;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        if (!(Settings.SkinSelect & (1u << skin))) continue;
        const PanelSkinBlock block = PanelBlockOf(skinCount, k);
        DrawSkinIcon(panel, playerSheet, block.iconX, skin, rows);
        WriteCount(text, block.countX, PanelAliveTop, World.AliveBySkin[skin], PanelFont::LargeBold,
                   rows);
        WriteCount(text, block.countX, PanelDeathsTop, World.DeathsBySkin[skin], PanelFont::Small,
                   rows);
        DrawSkinIcon(panel, playerSheet, block.emblemX, skin, rows);
        ++k;
    }
    const int32_t totalsX = PanelTotalsX(skinCount);
    WriteCount(text, totalsX, PanelAliveTop, World.TotalAlive, PanelFont::LargeBold, rows);
    WriteCount(text, totalsX, PanelDeathsTop, World.TotalDeaths, PanelFont::Small, rows);
    DrawStatusLinesIn(text, panel.width, panel.height, now, rows);
}
