// The frame composer against frames drawn the plain way, pixel by pixel: the
// keyed copy, the filing by bands and the clearing of the last frame must
// give exactly the picture of one keyed blit per record.
#include <gtest/gtest.h>

#include "render/portable/frame_composer.h"
#include "render/portable/keyed_sheet.h"
#include "render/portable/panel_layout.h"
#include "render_fixture.h"
#include "sim_fixture.h"

namespace {

// An odd size: the last band is cut short and no row is a whole band.
constexpr int32_t FrameWidth = 101;
constexpr int32_t FrameHeight = 77;

// A panel picture with a different colour at every pixel.
TestFrame MakePanelPicture(int32_t width, int32_t height) {
    TestFrame panel(width, height);
    for (size_t i = 0; i < panel.pixels.size(); ++i)
        panel.pixels[i] = static_cast<uint32_t>(i * 2654435761u) & ColourBits;
    return panel;
}

// Sprites cut by all four edges at every depth, in the corners, across the
// bands' borders, wholly outside, and a pile where every kind overlaps.
void AddEdgesAndOverlaps(HandBuiltWorld& world) {
    for (int32_t depth = -13; depth <= 13; depth += 3) {
        world.AddEveryFrame(20, depth, 2, 0);                    // top edge
        world.AddEveryFrame(20, FrameHeight - 1 - depth, 2, 0);  // bottom edge
        world.AddEveryFrame(depth, 10, 0, 1);                    // left edge
        world.AddEveryFrame(FrameWidth - 1 - depth, 10, 0, 1);   // right edge
    }
    world.AddEveryFrame(-5, -5, 0, 0);
    world.AddEveryFrame(FrameWidth + 4, FrameHeight + 4, 0, 0);
    world.AddEveryFrame(-40, 30, -1, 0);  // wholly outside
    world.AddEveryFrame(50, 200000, 0, 1);
    world.AddEveryFrame(30, 20, 0, 1);  // down across the band borders at 32 and 64
}

class FrameComposerTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        ASSERT_TRUE(BeginComposing(back.Grid()));
    }
    void TearDown() override {
        EndComposing();
        SimTest::TearDown();
    }
    // Composes the World as it stands with the panel at (x, y) and compares
    // the frame with the model.
    void ExpectFrameAsModel(int32_t panelX, int32_t panelY) {
        FrameDamage damage;
        ComposeFrame(sheets.Marked(), panel.Grid(), panelX, panelY, true, damage);
        const TestFrame wanted = ModelFrame(FrameWidth, FrameHeight, sheets, panel, panelX, panelY);
        int32_t x = 0, y = 0;
        EXPECT_EQ(CountDifferences(back, wanted, &x, &y), 0)
            << "first at (" << x << ", " << y << ")";
    }

    TestSheets sheets = MakeTestSheets();
    TestFrame back{FrameWidth, FrameHeight};
    TestFrame panel = MakePanelPicture(40, 25);
};

TEST_F(FrameComposerTest, SpritesCutByEveryEdgeShowAsOneKeyedBlitEach) {
    HandBuiltWorld world;
    AddEdgesAndOverlaps(world);
    world.Install();
    ExpectFrameAsModel(70, 60);  // the panel off the right and bottom edges
    bool anyOnEachEdge[4] = {};
    for (int32_t i = 0; i < FrameWidth; ++i) {
        anyOnEachEdge[0] |= back.pixels[i] != 0;
        anyOnEachEdge[1] |= back.pixels[static_cast<size_t>(FrameHeight - 1) * FrameWidth + i] != 0;
    }
    for (int32_t i = 0; i < FrameHeight; ++i) {
        anyOnEachEdge[2] |= back.pixels[static_cast<size_t>(i) * FrameWidth] != 0;
        anyOnEachEdge[3] |= back.pixels[static_cast<size_t>(i) * FrameWidth + FrameWidth - 1] != 0;
    }
    for (bool any : anyOnEachEdge) EXPECT_TRUE(any) << "an edge of the frame shows nothing";
}

// Only what the last frame drew is cleared, square by square in a sparse band
// and whole in a crowded one: every frame of a run must come clean of the one
// before it, whatever the two held and wherever the panel went.
TEST_F(FrameComposerTest, EachFrameOfARunComesCleanOfTheOneBefore) {
    HandBuiltWorld crowded;
    AddEdgesAndOverlaps(crowded);
    // A few records of each kind, far from filling a band.
    auto fewAt = [](int32_t x, int32_t y) {
        HandBuiltWorld world;
        world.AddEveryFrame(x, y, 7, 5);
        world.walls.resize(2);
        world.bombs.resize(1);
        world.flames.resize(2);
        world.players.erase(world.players.begin(), world.players.begin() + 40);
        world.players.resize(3);
        return world;
    };
    HandBuiltWorld sparse = fewAt(10, 20);
    HandBuiltWorld shifted = fewAt(14, 25);
    HandBuiltWorld empty;
    const struct {
        const char* step;
        HandBuiltWorld* world;
        int32_t panelX, panelY;
    } steps[] = {
        {"crowded", &crowded, 10, 10},           {"sparse", &sparse, -30, 40},
        {"sparse moved", &shifted, 70, -5},      {"empty", &empty, 30, 30},
        {"crowded after empty", &crowded, 0, 0}, {"empty again", &empty, 80, 70},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.world->Install();
        ExpectFrameAsModel(step.panelX, step.panelY);
    }
}

// Copies wider than the longest run go on at the pixel where the run's count
// stopped; a copy may begin inside a run.
TEST(KeyedCopy, RunsLongerThanTheLongestMarkAreCopiedWhole) {
    TestSheet sheet = MakeTestSheet(300, 200, 9);
    ASSERT_EQ(static_cast<int8_t>(sheet.marked[3 * 300] >> 24), LongestRun)  // an opaque row
        << "the test sheet lacks a run past the longest mark";
    const struct {
        int32_t sourceX, left, top, size;
    } copies[] = {{0, 0, 0, 200}, {5, -7, -3, 190}, {100, 40, 20, 180}};
    for (const auto& c : copies) {
        TestFrame target(220, 220);
        CopyKeyedSprite(
            SpriteCopy{sheet.marked.data() + c.sourceX, sheet.width, c.left, c.top, c.size},
            PixelRect{0, 0, target.width, target.height}, target.Grid());
        int32_t wrong = 0;
        for (int32_t y = 0; y < target.height; ++y)
            for (int32_t x = 0; x < target.width; ++x) {
                const int32_t column = x - c.left, row = y - c.top;
                uint32_t wanted = 0;
                if (column >= 0 && row >= 0 && column < c.size && row < c.size) {
                    const uint32_t colour =
                        sheet.plain[static_cast<size_t>(row) * 300 + c.sourceX + column] &
                        ColourBits;
                    if (colour != KeyColourPixel) wanted = colour;
                }
                wrong += target.pixels[static_cast<size_t>(y) * target.width + x] != wanted;
            }
        EXPECT_EQ(wrong, 0) << "copy from column " << c.sourceX;
    }
}

// The values the platform's constant-alpha blend gives for alpha 160, which
// rounds: (160 * panel + 95 * arena + 127) / 255.
TEST(PanelBlend, MixesEachChannelAsThePlatformDoes) {
    const struct {
        uint32_t panel, arena, mixed;
    } cases[] = {
        {PanelFill, 0x000000, 0x282828},  // dark grey over black: 40
        {PanelWhite, 0x000000, 0xA0A0A0},
        {PanelFill, 0xFFFFFF, 0x878787},  // dark grey over white: 135
        {0x010000, 0x000200, 0x010100},   // the rounding: 0.63 and 0.75 give 1
        {0x00FF00, 0xFF0000, 0x5FA000},
        {0x123456, 0xABCDEF, 0x4B6D8F},
    };
    for (const auto& c : cases) {
        uint32_t panelPixel = c.panel;
        uint32_t arenaPixel = c.arena;
        BlendConstantAlpha(PixelGrid{&arenaPixel, 1, 1}, 0, 0, PixelGrid{&panelPixel, 1, 1},
                           PanelAlpha);
        EXPECT_EQ(arenaPixel, c.mixed) << std::hex << c.panel << " over " << c.arena;
    }
}

}  // namespace
