// The panel's picture kept from frame to frame: made anew and drawn whole
// only when the panel's size changes, drawn again only where its reading
// changed (the areas apart, or joined into rows for a platform whose text
// writes whole rows) with the platform's text told each area, handed to the
// composer only once drawn, and always the picture a whole drawing gives.
#include <gtest/gtest.h>

#include <vector>

#include "render/portable/kept_panel.h"
#include "render/portable/panel_layout.h"
#include "render_fixture.h"
#include "sim_fixture.h"

namespace {

// The platform's text as the tests have it: boxes written within the area
// it was told last (ReachingText), and every area it was told.
struct TextWithin {
    ReachingText text;
    std::vector<PixelRect> told;
};

PanelTextOutput WriteWithin(void* context, const PixelGrid& picture, const PixelRect& area) {
    TextWithin& within = *static_cast<TextWithin*>(context);
    within.told.push_back(area);
    within.text = ReachingText{picture, area};
    return PanelTextOutput{MeasureWideBox, DrawReachingBox, &within.text};
}

bool SameRect(const PixelRect& a, const PixelRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Every count of every skin set to `count`, the totals with them.
void SetCounts(int32_t count) {
    World.TotalAlive = 0;
    World.TotalDeaths = 0;
    for (int32_t skin = 0; skin < SkinTotal; ++skin) {
        World.AliveBySkin[skin] = count;
        World.DeathsBySkin[skin] = count;
        World.TotalAlive += count;
        World.TotalDeaths += count;
    }
}

class KeptPanelTest : public SimTest {
  protected:
    // The kept picture drawn again for `now`, the areas apart or joined into
    // rows; gives the areas, which the text must have been told.
    PanelRedraw Redraw(int32_t now, bool joined) {
        PanelRedraw redraw = RenewKeptPanel(kept, now);
        if (joined) redraw = JoinedIntoRows(redraw, kept.picture.width);
        within.told.clear();
        RedrawKeptPanel(kept, sheet.Marked(), KeptPanelText{WriteWithin, &within}, now,
                        KeyHintsShown, redraw);
        EXPECT_EQ(within.told.size(), static_cast<size_t>(redraw.count));
        for (size_t i = 0; i < within.told.size() && i < static_cast<size_t>(redraw.count); ++i)
            EXPECT_TRUE(SameRect(within.told[i], redraw.areas[i])) << "area " << i;
        return redraw;
    }

    // The picture handed to the composer is the kept one, as drawn whole.
    void ExpectPictureDrawnWhole(int32_t now) {
        const PixelGrid handed = KeptPanelPicture(kept);
        ASSERT_EQ(handed.pixels, kept.picture.pixels);
        ASSERT_NE(handed.pixels, nullptr);
        TestFrame seen(handed.width, handed.height);
        seen.pixels.assign(handed.pixels,
                           handed.pixels + static_cast<size_t>(handed.width) * handed.height);
        int32_t x = 0, y = 0;
        EXPECT_EQ(
            CountDifferences(seen, PanelDrawnWhole(handed.width, sheet.Marked(), now), &x, &y), 0)
            << "first at (" << x << ", " << y << ")";
    }

    TestSheet sheet = MakeTestSheet(480, 216, 1);
    KeptPanel kept;
    TextWithin within;
};

TEST_F(KeptPanelTest, MadeAnewAndDrawnWholeOnlyWhenThePanelsSizeChanges) {
    const int32_t width = PanelWidth(Settings.SkinCount);
    const int32_t now = FixedClockSeconds;
    enum Redrawn { Whole, InPart, Nothing };
    const struct {
        const char* step;
        int32_t width, height, counts;
        Redrawn redrawn;
    } steps[] = {
        {"first", width, PanelHeight, 1, Whole},
        {"the same reading", width, PanelHeight, 1, Nothing},
        {"a count changed", width, PanelHeight, 22, InPart},
        {"narrower", width / 2, PanelHeight, 22, Whole},
        {"no panel", 0, 0, 333, Nothing},
        {"back to the first size", width, PanelHeight, 333, Whole},
    };
    const uint32_t* lastPixels = nullptr;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        SetCounts(step.counts);
        SizeKeptPanel(kept, step.width, step.height);
        const bool sized = step.width > 0;
        EXPECT_EQ(KeptPanelIs(kept, step.width, step.height), sized);
        if (step.redrawn == Whole) {  // nothing on the new pixels yet: none to compose
            EXPECT_EQ(KeptPanelPicture(kept).pixels, nullptr);
        }
        const PanelRedraw redraw = Redraw(now, false);
        switch (step.redrawn) {
            case Whole:
                ASSERT_EQ(redraw.count, 1);
                EXPECT_TRUE(SameRect(redraw.areas[0], PixelRect{0, 0, step.width, step.height}));
                break;
            case InPart:
                EXPECT_GT(redraw.count, 0);
                EXPECT_FALSE(
                    SameRect(PanelRedrawBounds(redraw), PixelRect{0, 0, step.width, step.height}));
                EXPECT_EQ(kept.picture.pixels, lastPixels);
                break;
            case Nothing:
                EXPECT_EQ(redraw.count, 0);
                break;
        }
        if (!sized) {
            EXPECT_EQ(KeptPanelPicture(kept).pixels, nullptr);
            continue;
        }
        EXPECT_EQ(kept.picture.width, step.width);
        ExpectPictureDrawnWhole(now);
        lastPixels = kept.picture.pixels;
    }
}

// Counts, the clock and both at once, each drawn with the areas apart (as
// under GDI, each clipped on its own) and joined into whole rows (as under
// FreeType).
TEST_F(KeptPanelTest, AreasDrawnApartOrJoinedIntoRowsGiveThePictureDrawnWhole) {
    const int32_t width = PanelWidth(Settings.SkinCount);
    const int32_t start = FixedClockSeconds;
    const struct {
        const char* step;
        int32_t counts, now;
    } steps[] = {
        {"first", 5, start},
        {"counts", 6, start},
        {"wide counts", 1234567, start},
        {"the clock", 1234567, start + 1},
        {"both", 8, start + 70},
    };
    for (bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "joined into rows" : "apart");
        kept = KeptPanel{};
        SizeKeptPanel(kept, width, PanelHeight);
        for (const auto& step : steps) {
            SCOPED_TRACE(step.step);
            SetCounts(step.counts);
            const PanelRedraw redraw = Redraw(step.now, joined);
            ASSERT_GT(redraw.count, 0);
            if (joined) {
                ASSERT_EQ(redraw.count, 1);
                EXPECT_EQ(redraw.areas[0].left, 0);
                EXPECT_EQ(redraw.areas[0].right, width);
            }
            ExpectPictureDrawnWhole(step.now);
        }
    }
}

// The platform's surface (a DIB section under GDI) holds the picture until
// the platform lets it go.
TEST_F(KeptPanelTest, KeepsThePlatformsSurfaceUntilItGoes) {
    const int32_t width = PanelWidth(Settings.SkinCount);
    SizeKeptPanel(kept, width, PanelHeight);
    TestFrame surface(width, PanelHeight);
    KeepPanelOn(kept, surface.Grid());
    EXPECT_EQ(kept.ownPixels, nullptr);
    EXPECT_TRUE(KeptPanelIs(kept, width, PanelHeight));
    EXPECT_EQ(Redraw(FixedClockSeconds, false).count, 1);
    EXPECT_EQ(KeptPanelPicture(kept).pixels, surface.pixels.data());
    ExpectPictureDrawnWhole(FixedClockSeconds);
    KeepPanelOn(kept, PixelGrid{nullptr, 0, 0});
    EXPECT_FALSE(KeptPanelIs(kept, width, PanelHeight));
    EXPECT_EQ(Redraw(FixedClockSeconds, false).count, 0);
    EXPECT_EQ(KeptPanelPicture(kept).pixels, nullptr);
}

}  // namespace
