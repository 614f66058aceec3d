// The panel's picture: places by skin count, the order of icons and counts,
// and the status lines laid out from the right, through a stand-in text
// output that records each text and paints its box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/portable/keyed_sheet.h"
#include "render/portable/panel_layout.h"
#include "render_fixture.h"
#include "render/portable/addresses.h"
#include "sim_fixture.h"

namespace {

// Texts as boxes: 6 pixels a character, 7 in the bold fonts, 10 high.
constexpr int32_t TextHeight = 10;

struct DrawnText {
    std::string text;
    int32_t x, y;
    TextAnchor anchor;
    PanelFont font;
    uint32_t colour;
};

struct BoxText {
    PixelGrid target;
    std::vector<DrawnText> drawn;
};

int32_t MeasureBox(void*, const char* text, PanelFont font) {
    return static_cast<int32_t>(std::strlen(text)) * (font == PanelFont::Small ? 6 : 7);
}

void DrawBox(void* context, const char* text, int32_t x, int32_t y, TextAnchor anchor,
             PanelFont font, uint32_t colour) {
    BoxText& box = *static_cast<BoxText*>(context);
    box.drawn.push_back(DrawnText{text, x, y, anchor, font, colour});
    const int32_t width = MeasureBox(nullptr, text, font);
    const int32_t left = anchor == TextAnchor::TopLeft ? x : x - width;
    const int32_t top = anchor == TextAnchor::TopLeft ? y : y - TextHeight;
    for (int32_t row = top; row < top + TextHeight; ++row)
        for (int32_t column = left; column < left + width; ++column)
            if (column >= 0 && row >= 0 && column < box.target.width && row < box.target.height)
                box.target.pixels[static_cast<size_t>(row) * box.target.width + column] = colour;
}

using PanelLayoutTest = SimTest;

TEST(PanelPlaces, FollowTheSkinCount) {
    const struct {
        int32_t skinCount, width, totalsX;
        std::vector<int32_t> iconX, countX, emblemX;
    } cases[] = {
        {1, 148, 100, {6}, {32}, {70}},
        {3, 284, 236, {6, 70, 134}, {32, 96, 160}, {198, 202, 206}},
        {9,
         692,
         644,
         {6, 70, 134, 198, 262, 326, 390, 454, 518},
         {32, 96, 160, 224, 288, 352, 416, 480, 544},
         {582, 586, 590, 594, 598, 602, 606, 610, 614}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skinCount);
        EXPECT_EQ(PanelWidth(c.skinCount), c.width);
        EXPECT_EQ(PanelTotalsX(c.skinCount), c.totalsX);
        for (int32_t k = 0; k < c.skinCount; ++k) {
            const PanelSkinBlock block = PanelBlockOf(c.skinCount, k);
            EXPECT_EQ(block.iconX, c.iconX[k]);
            EXPECT_EQ(block.countX, c.countX[k]);
            EXPECT_EQ(block.emblemX, c.emblemX[k]);
        }
    }
}

// The default skins 0, 3 and 6, with counts so wide that each reaches under
// the next icon: the icons, drawn after the counts before them, cover them.
TEST_F(PanelLayoutTest, PictureShowsOutlineIconsOverCountsAndTotals) {
    ASSERT_EQ(Settings.SkinSelect, DefaultSkinSelect);
    TestSheet sheet = MakeTestSheet(480, 216, 1);
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        World.AliveBySkin[skin] = 8888 + skin;
        World.DeathsBySkin[skin] = 9999;
    }
    World.TotalAlive = 12345;
    World.TotalDeaths = 678;
    TestFrame panel(PanelWidth(Settings.SkinCount), PanelHeight);
    BoxText text{panel.Grid(), {}};
    ShownPanel shown{};
    DrawPanelPicture(panel.Grid(), sheet.Marked(), PanelTextOutput{MeasureBox, DrawBox, &text},
                     FixedClockSeconds, KeyHintsShown, PixelRect{0, 0, panel.width, panel.height},
                     shown);

    auto at = [&](int32_t x, int32_t y) {
        return panel.pixels[static_cast<size_t>(y) * panel.width + x];
    };
    for (int32_t x = 0; x < panel.width; ++x) {
        EXPECT_EQ(at(x, 0), PanelWhite);
        EXPECT_EQ(at(x, panel.height - 1), PanelWhite);
    }
    for (int32_t y = 0; y < panel.height; ++y) {
        EXPECT_EQ(at(0, y), PanelWhite);
        EXPECT_EQ(at(panel.width - 1, y), PanelWhite);
    }
    EXPECT_EQ(at(1, 1), PanelFill);
    EXPECT_EQ(at(panel.width - 2, panel.height - 2), PanelFill);

    // Every icon, the emblem's last on top, shows all its opaque pixels.
    const int32_t skins[] = {0, 3, 6};
    for (int32_t k = 0; k < 3; ++k) {
        const PanelSkinBlock block = PanelBlockOf(3, k);
        for (int32_t iconX : {block.iconX, block.emblemX}) {
            if (iconX == block.emblemX && k < 2) continue;  // covered in part by the next
            int32_t wrong = 0;
            for (int32_t row = 0; row < PanelIconSize; ++row)
                for (int32_t column = 0; column < PanelIconSize; ++column) {
                    const uint32_t colour =
                        sheet.plain[static_cast<size_t>(skins[k] * PanelIconPitch + row) * 480 +
                                    column] &
                        ColourBits;
                    if (colour != KeyColourPixel)
                        wrong += at(iconX + column, PanelIconTop + row) != colour;
                }
            EXPECT_EQ(wrong, 0) << "icon of skin " << skins[k] << " at x " << iconX;
        }
    }

    // The counts in their order, fonts and places, the totals after them.
    ASSERT_GE(text.drawn.size(), 8u);
    const struct {
        const char* text;
        int32_t x, y;
        PanelFont font;
    } counts[] = {{"8888", 32, 6, PanelFont::LargeBold},   {"9999", 32, 20, PanelFont::Small},
                  {"8891", 96, 6, PanelFont::LargeBold},   {"9999", 96, 20, PanelFont::Small},
                  {"8894", 160, 6, PanelFont::LargeBold},  {"9999", 160, 20, PanelFont::Small},
                  {"12345", 236, 6, PanelFont::LargeBold}, {"678", 236, 20, PanelFont::Small}};
    for (size_t i = 0; i < 8; ++i) {
        const DrawnText& drawn = text.drawn[i];
        EXPECT_EQ(drawn.text, counts[i].text);
        EXPECT_EQ(drawn.x, counts[i].x) << drawn.text;
        EXPECT_EQ(drawn.y, counts[i].y) << drawn.text;
        EXPECT_EQ(drawn.anchor, TextAnchor::TopLeft);
        EXPECT_EQ(drawn.font, counts[i].font);
        EXPECT_EQ(drawn.colour, PanelWhite);
    }
}

// Digits as wide as the widest face's: 16 pixels in the large font, 14 in the
// small ones, as the fixture's reaching boxes.
struct WideText {
    std::vector<DrawnText> drawn;
};
void RecordWide(void* context, const char* text, int32_t x, int32_t y, TextAnchor anchor,
                PanelFont font, uint32_t colour) {
    static_cast<WideText*>(context)->drawn.push_back(DrawnText{text, x, y, anchor, font, colour});
}

// Every count up to 10,000 stays inside its block, before the next icon (or
// the emblem), and the totals inside the outline, in the widest digits: one
// that is too wide in its font is written smaller or closer, not past its room.
TEST_F(PanelLayoutTest, LongCountsStayInsideTheirBlocks) {
    for (int64_t value : {int64_t{9}, int64_t{999}, int64_t{1000}, int64_t{9999}, int64_t{10000}}) {
        SCOPED_TRACE(value);
        for (int32_t skin = 0; skin < SkinTotal; ++skin) {
            World.AliveBySkin[skin] = static_cast<int32_t>(value);
            World.DeathsBySkin[skin] = value;
        }
        World.TotalAlive = static_cast<int32_t>(value);
        World.TotalDeaths = value;
        const int32_t width = PanelWidth(Settings.SkinCount);
        TestFrame panel(width, PanelHeight);
        WideText text;
        ShownPanel shown{};
        DrawPanelPicture(panel.Grid(), PixelGrid{nullptr, 0, 0},
                         PanelTextOutput{MeasureWideBox, RecordWide, &text}, FixedClockSeconds,
                         KeyHintsShown, PixelRect{0, 0, width, PanelHeight}, shown);
        std::string digits = std::to_string(value);
        for (int32_t k = 0; k <= Settings.SkinCount; ++k) {
            const bool totals = k == Settings.SkinCount;
            const int32_t left = totals ? PanelTotalsX(Settings.SkinCount)
                                        : PanelBlockOf(Settings.SkinCount, k).countX;
            const int32_t end = totals ? width - 1 : left + 64 - 26;  // the next icon, the outline
            for (int32_t top : {6, 20}) {
                std::string written;
                for (const DrawnText& drawn : text.drawn) {
                    if (drawn.anchor != TextAnchor::TopLeft || drawn.y != top || drawn.x < left ||
                        drawn.x >= end)
                        continue;
                    written += drawn.text;
                    EXPECT_LE(drawn.x + MeasureWideBox(nullptr, drawn.text.c_str(), drawn.font),
                              end)
                        << "\"" << drawn.text << "\" of block " << k << " at row " << top;
                }
                EXPECT_EQ(written, digits) << "block " << k << " at row " << top;
            }
        }
    }
}

// At a display scale the picture is the same picture enlarged, outside its
// text: the outline and the fill, the icons; and each text is written at the
// scaled place, in the same font, which the platform draws scale times as
// high.
TEST_F(PanelLayoutTest, PictureAtAScaleIsThePictureAtOneEnlargedOutsideItsText) {
    TestSheet sheet = MakeTestSheet(480, 216, 1);
    for (int32_t skin = 0; skin < SkinTotal; ++skin) World.AliveBySkin[skin] = 10000;
    World.TotalAlive = 10000;
    const int32_t width = PanelWidth(Settings.SkinCount);
    TestFrame atOne(width, PanelHeight);
    BoxText textAtOne{PixelGrid{nullptr, 0, 0}, {}};
    ShownPanel shown{};
    DrawPanelPicture(atOne.Grid(), sheet.Marked(), PanelTextOutput{MeasureBox, DrawBox, &textAtOne},
                     FixedClockSeconds, KeyHintsShown, PixelRect{0, 0, width, PanelHeight}, shown);
    for (int32_t scale : {2, 3}) {
        SCOPED_TRACE(scale);
        const PixelGrid scaledSheet = ScaledKeyedSheet(sheet.Marked(), scale);
        TestFrame scaled(width * scale, PanelHeight * scale);
        BoxText text{PixelGrid{nullptr, 0, 0}, {}};
        DrawPanelPicture(scaled.Grid(), scaledSheet, PanelTextOutput{MeasureBox, DrawBox, &text},
                         FixedClockSeconds, KeyHintsShown,
                         PixelRect{0, 0, scaled.width, scaled.height}, shown);
        delete[] scaledSheet.pixels;
        int32_t wrong = 0;
        for (int32_t y = 0; y < scaled.height; ++y)
            for (int32_t x = 0; x < scaled.width; ++x)
                wrong += scaled.pixels[static_cast<size_t>(y) * scaled.width + x] !=
                         atOne.pixels[static_cast<size_t>(y / scale) * width + x / scale];
        EXPECT_EQ(wrong, 0);
        // The counts and the status lines' right ends, in order.
        ASSERT_EQ(text.drawn.size(), textAtOne.drawn.size());
        for (size_t i = 0; i < text.drawn.size(); ++i) {
            const DrawnText &drawn = text.drawn[i], &wanted = textAtOne.drawn[i];
            EXPECT_EQ(drawn.text, wanted.text);
            EXPECT_EQ(drawn.font, wanted.font);
            EXPECT_EQ(drawn.y, wanted.y * scale) << drawn.text;
            if (wanted.anchor == TextAnchor::TopLeft || wanted.x == width - 4) {
                EXPECT_EQ(drawn.x, wanted.x * scale) << drawn.text;
            }
        }
    }
}

// A kept picture drawn again only where its reading changed must be the
// picture drawn whole for the new reading: one living count, one death
// count, counts that grow and shrink past their neighbours, the clock alone,
// all at once, and nothing. Texts reach across the border between the counts
// and the status lines, and counts too wide for their blocks.
TEST_F(PanelLayoutTest, PictureDrawnAgainInPartIsThePictureDrawnWhole) {
    TestSheet sheet = MakeTestSheet(480, 216, 1);
    const int32_t width = PanelWidth(Settings.SkinCount);
    const int32_t start = FixedClockSeconds;
    // The skins of the second and third blocks.
    std::vector<int32_t> shownSkins;
    for (int32_t skin = 0; skin < SkinTotal; ++skin)
        if (Settings.SkinSelect & (1u << skin)) shownSkins.push_back(skin);
    ASSERT_GE(shownSkins.size(), 3u);
    const int32_t second = shownSkins[1], third = shownSkins[2];
    const struct {
        const char* step;
        int32_t skin;  // whose counts change; -1 all
        int32_t alive;
        int64_t deaths;
        int32_t now;
        int32_t wantedAreas;  // -1: any but none
    } steps[] = {
        {"first", -1, 5, 5, start, 1},
        {"nothing changed", -1, 5, 5, start, 0},
        {"one living count", second, 6, 5, start, 2},
        {"one death count", second, 6, 7, start, 1},
        // Reaching the totals' place, drawn as one with it.
        {"a count wider than its block", third, 1234567, 5, start, 1},
        {"the wide count narrow again", third, 6, 5, start, 1},
        {"every count", -1, 9, 99999999, start, -1},
        {"clock", -1, 9, 99999999, start + 1, 1},
        {"all at once", -1, 7, 3, start + 61, -1},
    };
    TestFrame kept(width, PanelHeight);
    ShownPanel shown{};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        World.TotalAlive = 0;
        World.TotalDeaths = 0;
        for (int32_t skin = 0; skin < SkinTotal; ++skin) {
            if (step.skin < 0 || step.skin == skin) {
                World.AliveBySkin[skin] = step.alive;
                World.DeathsBySkin[skin] = step.deaths;
            }
            World.TotalAlive += World.AliveBySkin[skin];
            World.TotalDeaths += World.DeathsBySkin[skin];
        }
        const PanelRedraw redraw = RenewPanelReading(shown, step.now, width, PanelHeight);
        if (step.wantedAreas >= 0) {
            EXPECT_EQ(redraw.count, step.wantedAreas);
        } else {
            EXPECT_GT(redraw.count, 0);
        }
        for (int32_t i = 0; i < redraw.count; ++i) {
            ReachingText keptText{kept.Grid(), redraw.areas[i]};
            DrawPanelPicture(kept.Grid(), sheet.Marked(),
                             PanelTextOutput{MeasureWideBox, DrawReachingBox, &keptText}, step.now,
                             KeyHintsShown, redraw.areas[i], shown);
        }
        const TestFrame whole = PanelDrawnWhole(width, sheet.Marked(), step.now);
        int32_t x = 0, y = 0;
        EXPECT_EQ(CountDifferences(kept, whole, &x, &y), 0)
            << "first at (" << x << ", " << y << ")";
    }
    // A picture made anew narrower, as when fewer skins are shown: the lines
    // end elsewhere, and all of them are drawn.
    shown.drawn = false;
    const int32_t narrower = width / 3;
    const PanelRedraw redraw = RenewPanelReading(shown, start + 62, narrower, PanelHeight);
    ASSERT_EQ(redraw.count, 1);
    TestFrame anew(narrower, PanelHeight);
    ReachingText anewText{anew.Grid(), redraw.areas[0]};
    DrawPanelPicture(anew.Grid(), sheet.Marked(),
                     PanelTextOutput{MeasureWideBox, DrawReachingBox, &anewText}, start + 62,
                     KeyHintsShown, redraw.areas[0], shown);
    const TestFrame whole = PanelDrawnWhole(narrower, sheet.Marked(), start + 62);
    int32_t x = 0, y = 0;
    EXPECT_EQ(CountDifferences(anew, whole, &x, &y), 0) << "first at (" << x << ", " << y << ")";
}

// A line reads label, highlight, rest from the left and ends 4 pixels left of
// the right edge; absent segments take no room.
TEST(StatusLine, LaysItsSegmentsOutFromTheRight) {
    const struct {
        const char *highlight, *rest;
        std::vector<std::string> texts;
        std::vector<int32_t> rightEnds;
    } cases[] = {
        {" SPACE ", "online!", {"online!", " SPACE ", "Press"}, {196, 154, 105}},
        {" 9:07 ", nullptr, {" 9:07 ", "Press"}, {196, 154}},
        {nullptr, nullptr, {"Press"}, {196}},
    };
    for (const auto& c : cases) {
        BoxText text{PixelGrid{nullptr, 0, 0}, {}};
        DrawStatusLine(PanelTextOutput{MeasureBox, DrawBox, &text}, 46, "Press", c.highlight,
                       c.rest, StatusGreen, StatusYellow, 200, PanelFont::Small,
                       PanelFont::SmallBold);
        ASSERT_EQ(text.drawn.size(), c.texts.size());
        for (size_t i = 0; i < c.texts.size(); ++i) {
            const DrawnText& drawn = text.drawn[i];
            const bool highlight = c.highlight && drawn.text == c.highlight;
            EXPECT_EQ(drawn.text, c.texts[i]);
            EXPECT_EQ(drawn.x, c.rightEnds[i]) << drawn.text;
            EXPECT_EQ(drawn.y, 46);
            EXPECT_EQ(drawn.anchor, TextAnchor::BottomRight);
            EXPECT_EQ(drawn.font, highlight ? PanelFont::SmallBold : PanelFont::Small);
            EXPECT_EQ(drawn.colour, highlight ? StatusYellow : StatusGreen);
        }
    }
}

// The five lines on their bottoms, the timer of minutes past the hour.
TEST_F(PanelLayoutTest, StatusLinesShowTheKeysTimerAddressAndClock) {
    World.StartTime = FixedClockSeconds - (125 * 60 + 7);
    BoxText text{PixelGrid{nullptr, 0, 0}, {}};
    DrawStatusLines(PanelTextOutput{MeasureBox, DrawBox, &text}, 284, PanelHeight,
                    FixedClockSeconds, KeyHintsShown);
    std::vector<std::string> highlights;
    std::vector<int32_t> baselines;
    for (const DrawnText& drawn : text.drawn)
        if (drawn.font == PanelFont::SmallBold) {
            highlights.push_back(drawn.text);
            baselines.push_back(drawn.y);
        }
    ASSERT_EQ(highlights.size(), 5u);
    EXPECT_EQ(highlights[0], " SPACE ");
    EXPECT_EQ(highlights[1], " D ");
    EXPECT_EQ(highlights[2], "125:07");
    EXPECT_EQ(highlights[3], GameSiteAddress);
    EXPECT_EQ(baselines, (std::vector<int32_t>{46, 58, 70, 82, 94}));
    EXPECT_EQ(text.drawn.back().text, "Now ");
    EXPECT_EQ(text.drawn[text.drawn.size() - 3].text, "Zorbek online ");
    EXPECT_EQ(text.drawn[text.drawn.size() - 3].colour, StatusOrange);
}

// Where the keys do not reach the saver the hints go and the other three
// lines stay exactly where they were.
TEST_F(PanelLayoutTest, StatusLinesWithoutKeyHints) {
    World.StartTime = FixedClockSeconds - 7;
    BoxText shown{PixelGrid{nullptr, 0, 0}, {}};
    DrawStatusLines(PanelTextOutput{MeasureBox, DrawBox, &shown}, 284, PanelHeight,
                    FixedClockSeconds, KeyHintsShown);
    BoxText leftOut{PixelGrid{nullptr, 0, 0}, {}};
    DrawStatusLines(PanelTextOutput{MeasureBox, DrawBox, &leftOut}, 284, PanelHeight,
                    FixedClockSeconds, KeyHintsLeftOut);
    constexpr size_t HintTexts = 6;  // "Press", the key and the rest, twice
    ASSERT_EQ(leftOut.drawn.size() + HintTexts, shown.drawn.size());
    for (size_t i = 0; i < leftOut.drawn.size(); ++i) {
        const DrawnText& kept = shown.drawn[i + HintTexts];
        EXPECT_EQ(leftOut.drawn[i].text, kept.text);
        EXPECT_EQ(leftOut.drawn[i].x, kept.x);
        EXPECT_EQ(leftOut.drawn[i].y, kept.y);
        EXPECT_EQ(leftOut.drawn[i].colour, kept.colour);
    }
    for (const DrawnText& drawn : leftOut.drawn) EXPECT_NE(drawn.text, "Press");
}

}  // namespace

// Death counts are 64-bit, and the timer's seconds wrap at 2^31 (in 2038):
// a count past 2^31 prints whole, and a run that started before the wrap
// still shows its true age.
TEST_F(PanelLayoutTest, CountsPast32BitsAndTheTimerAcrossTheWrap) {
    World.TotalDeaths = int64_t{1} << 32;
    World.StartTime = INT32_MAX - 29;  // 30 seconds before the wrap
    const int32_t now = static_cast<int32_t>(static_cast<uint32_t>(INT32_MAX) + 46);
    TestSheet sheet = MakeTestSheet(480, 216, 1);
    TestFrame panel(PanelWidth(Settings.SkinCount), PanelHeight);
    BoxText text{panel.Grid(), {}};
    ShownPanel shown{};
    DrawPanelPicture(panel.Grid(), sheet.Marked(), PanelTextOutput{MeasureBox, DrawBox, &text}, now,
                     KeyHintsShown, PixelRect{0, 0, panel.width, panel.height}, shown);
    // The total's digits, written closer together as they are many.
    std::string count;
    bool timerShown = false;
    for (const DrawnText& drawn : text.drawn) {
        if (drawn.y == PanelDeathsTop && drawn.x >= PanelTotalsX(Settings.SkinCount))
            count += drawn.text;
        timerShown |= drawn.text == "1:15";
    }
    EXPECT_EQ(count, "4294967296");
    EXPECT_TRUE(timerShown);
}
