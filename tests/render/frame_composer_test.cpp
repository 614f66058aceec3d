// The frame composer against frames drawn the plain way, pixel by pixel: the
// keyed copy, the filing by bands and the pieces kept into one frame must
// give exactly the picture of one keyed blit per record.
#include <gtest/gtest.h>

#include <vector>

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

// A figure standing at (x, y), facing down.
Player PlayerAt(int32_t x, int32_t y, int32_t skin) {
    Player player{};
    player.x = x;
    player.y = y;
    player.size = 23;
    player.skin = skin;
    return player;
}

class FrameComposerTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        ASSERT_TRUE(BeginComposing(composer, FrameWidth, FrameHeight, 64));
    }
    void TearDown() override {
        EndComposing(composer);
        SimTest::TearDown();
    }
    // Composes the World as it stands with the panel at (x, y) and compares
    // the frame with the model.
    void ExpectFrameAsModel(int32_t panelX, int32_t panelY) {
        FrameDamage damage;
        PixelGrid frame = back.Grid();
        ComposeFrame(composer, sheets.Marked(), panel.Grid(), panelX, panelY,
                     WholePanelRedraw(panel.width, panel.height), PieceShower{StorePiece, &frame},
                     damage);
        const TestFrame wanted = ModelFrame(FrameWidth, FrameHeight, sheets, panel, panelX, panelY);
        int32_t x = 0, y = 0;
        EXPECT_EQ(CountDifferences(back, wanted, &x, &y), 0)
            << "first at (" << x << ", " << y << ")";
    }

    FrameComposer composer;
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

// Only where a frame differs from the last one is composed again: every frame
// of a run must come clean of the one before it, whatever the two held and
// wherever the panel went.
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

// Where a frame differs only in the sprites that came or went, only their
// squares are composed again; but sprites that stayed may be drawn in
// another order, or an identical twin may stay where one left, and their
// tiles must come out as drawn whole all the same. The panel lies off the
// frame, so that its damage hides nothing.
TEST_F(FrameComposerTest, SpritesThatStayInAnotherOrderOrLeaveATwinAreShownAnew) {
    const Player a = PlayerAt(30, 30, 1), b = PlayerAt(38, 35, 2), c = PlayerAt(60, 40, 3);
    const Player aMoved = PlayerAt(31, 30, 1), cMoved = PlayerAt(61, 41, 3);
    // Comes at the corner of a tile where a and b overlap, far from where they do.
    Wall wall{};
    wall.x = wall.y = 12;
    wall.size = 16;
    const struct {
        const char* step;
        std::vector<Player> players;
        std::vector<Wall> walls;
    } steps[] = {
        {"a under b", {a, b, c}, {}},
        {"b under a", {b, a, c}, {}},
        {"b under a and its twin", {a, b, a, c}, {}},
        {"a under b, a's twin gone", {a, b, c}, {}},
        {"a moved, b stays over both places", {aMoved, b, c}, {}},
        {"b under a again while c moves", {b, a, cMoved}, {}},
        {"a under b while a wall comes beside them", {a, b, cMoved}, {wall}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        HandBuiltWorld world;
        world.players = step.players;
        world.walls = step.walls;
        world.Install();
        ExpectFrameAsModel(-100, -100);
    }
}

// The same records, their pictures unchanged, linked again in other orders,
// as no pass of the World does: a record that is in both frames must still
// be shown anew where the records over or under it changed.
TEST_F(FrameComposerTest, TheSameRecordsLinkedInAnotherOrderAreShownAnew) {
    Player records[] = {PlayerAt(30, 30, 1), PlayerAt(38, 35, 2), PlayerAt(34, 28, 3),
                        PlayerAt(70, 50, 4)};
    const struct {
        const char* step;
        std::vector<int32_t> order;  // of `records`, from the head
    } steps[] = {
        {"a b c d", {0, 1, 2, 3}},
        {"b a c d: the first two swapped", {1, 0, 2, 3}},
        {"c b a d: the tail's over the head", {2, 1, 0, 3}},
        {"c d b a: d into the middle", {2, 3, 1, 0}},
        {"c d a: b gone from the middle", {2, 3, 0}},
        {"b c d a: b back at the head", {1, 2, 3, 0}},
        {"a b c d", {0, 1, 2, 3}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        Player* next = nullptr;
        for (auto at = step.order.rbegin(); at != step.order.rend(); ++at) {
            records[*at].next = next;
            next = &records[*at];
        }
        World.players = next;
        ExpectFrameAsModel(-100, -100);
    }
    World.players = nullptr;
}

// What `copy` of `sheet` within `clip` must leave in a target that held
// `before`: the plain sheet's colours, with the top byte clear, where they are
// not the key, and `before` everywhere else. Returns the pixels that differ.
int32_t CountWrongCopies(const TestSheet& sheet, int32_t sourceX, int32_t sourceY,
                         const SpriteCopy& copy, const PixelRect& clip, const TestFrame& before,
                         const TestFrame& after) {
    int32_t wrong = 0;
    for (int32_t y = 0; y < after.height; ++y)
        for (int32_t x = 0; x < after.width; ++x) {
            const int32_t column = x - copy.left, row = y - copy.top;
            const size_t at = static_cast<size_t>(y) * after.width + x;
            uint32_t wanted = before.pixels[at];
            if (column >= 0 && row >= 0 && column < copy.size && row < copy.size &&
                x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) {
                const uint32_t colour =
                    sheet.plain[static_cast<size_t>(sourceY + row) * sheet.width + sourceX +
                                column] &
                    ColourBits;
                if (colour != KeyColourPixel) wanted = colour;
            }
            wrong += after.pixels[at] != wanted;
        }
    return wrong;
}

// A target whose every pixel differs, top byte and all, so that a copy that
// touches what lies under the key shows.
TestFrame MakeFilledTarget(int32_t width, int32_t height) {
    TestFrame target(width, height);
    for (size_t i = 0; i < target.pixels.size(); ++i)
        target.pixels[i] = static_cast<uint32_t>(i * 2246822519u + 1);
    return target;
}

// Copies wider than the longest run, whose rows no run spans, are copied
// whole; a copy may begin inside a run.
// `frame` with each pixel made a square of scale x scale.
TestFrame Enlarged(const TestFrame& frame, int32_t scale) {
    TestFrame enlarged(frame.width * scale, frame.height * scale);
    for (int32_t y = 0; y < enlarged.height; ++y)
        for (int32_t x = 0; x < enlarged.width; ++x)
            enlarged.pixels[static_cast<size_t>(y) * enlarged.width + x] =
                frame.pixels[static_cast<size_t>(y / scale) * frame.width + x / scale];
    return enlarged;
}

// At a display scale every arena pixel is a square of pixels of the frame:
// each frame of a run, composed at scale 2 and 3 from the scaled sheets with
// the panel's picture enlarged alike, is the frame at scale 1 enlarged, the
// damage found and cut in the frame's own pixels.
TEST_F(FrameComposerTest, AtAScaleEachFrameIsTheFrameAtOneEnlarged) {
    HandBuiltWorld crowded, sparse, empty;
    AddEdgesAndOverlaps(crowded);
    sparse.AddEveryFrame(12, 22, 7, 5);
    sparse.players.resize(5);
    const struct {
        HandBuiltWorld* world;
        int32_t panelX, panelY;
    } steps[] = {{&crowded, 10, 10}, {&sparse, 70, 60}, {&empty, -30, 40}, {&crowded, 0, 0}};
    for (int32_t scale : {2, 3}) {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(BeginComposing(composer, FrameWidth, FrameHeight, 64));
        FrameComposer scaledComposer;
        ASSERT_TRUE(
            BeginComposing(scaledComposer, FrameWidth * scale, FrameHeight * scale, 64, scale));
        const SpriteSheetPixels marked = sheets.Marked();
        const SpriteSheetPixels scaled{
            ScaledKeyedSheet(marked.player, scale), ScaledKeyedSheet(marked.bomb, scale),
            ScaledKeyedSheet(marked.wall, scale), ScaledKeyedSheet(marked.flame, scale)};
        TestFrame scaledPanel = Enlarged(panel, scale);
        TestFrame scaledBack(FrameWidth * scale, FrameHeight * scale);
        for (const auto& step : steps) {
            step.world->Install();
            FrameDamage damage;
            PixelGrid frame = back.Grid(), scaledFrame = scaledBack.Grid();
            ComposeFrame(composer, marked, panel.Grid(), step.panelX, step.panelY, PanelRedraw{},
                         PieceShower{StorePiece, &frame}, damage);
            ComposeFrame(scaledComposer, scaled, scaledPanel.Grid(), step.panelX * scale,
                         step.panelY * scale, PanelRedraw{}, PieceShower{StorePiece, &scaledFrame},
                         damage);
            int32_t x = 0, y = 0;
            EXPECT_EQ(CountDifferences(scaledBack, Enlarged(back, scale), &x, &y), 0)
                << "first at (" << x << ", " << y << ")";
        }
        EndComposing(scaledComposer);
        for (const PixelGrid& sheet : {scaled.player, scaled.bomb, scaled.wall, scaled.flame})
            delete[] sheet.pixels;
    }
}

TEST(KeyedCopy, RunsLongerThanTheLongestMarkAreCopiedWhole) {
    TestSheet sheet = MakeTestSheet(300, 200, 9);
    ASSERT_EQ(static_cast<int8_t>(sheet.marked[3 * 300] >> 24), LongestRun)  // an opaque row
        << "the test sheet lacks a run past the longest mark";
    const struct {
        int32_t sourceX, left, top, size;
    } copies[] = {{0, 0, 0, 200}, {5, -7, -3, 190}, {100, 40, 20, 180}};
    for (const auto& c : copies) {
        const TestFrame before = MakeFilledTarget(220, 220);
        TestFrame target = before;
        const SpriteCopy copy{sheet.marked.data() + c.sourceX, sheet.width, c.left, c.top, c.size};
        const PixelRect clip{0, 0, target.width, target.height};
        CopyKeyedSprite(copy, clip, target.Grid());
        EXPECT_EQ(CountWrongCopies(sheet, c.sourceX, 0, copy, clip, before, target), 0)
            << "copy from column " << c.sourceX;
    }
}

// Squares of the World's sizes and others, cut at every column and row: the
// rows the copy takes wholly opaque or wholly key, and the mixed ones, must
// all come out as a keyed blit's, whatever the cut leaves of each run. The
// player sheet's 480-pixel rows hold runs cut short by the longest mark.
TEST(KeyedCopy, SquaresCutAtEveryColumnAndRowShowAsAKeyedBlit) {
    const TestSheet sheet = MakeTestSheets().player;
    const int32_t sizes[] = {16, 23, 24, 5};
    // Places on the sheet where the squares start: on a wholly opaque row
    // (y % 7 == 3), a wholly key one (y % 11 == 5), mid-run and in the
    // longest runs, which pass the longest mark.
    const struct {
        int32_t sourceX, sourceY;
    } places[] = {{0, 0}, {1, 3}, {24, 38}, {77, 2}, {200, 100}, {300, 192}};
    constexpr int32_t Margin = 3;
    for (int32_t size : sizes)
        for (const auto& place : places)
            for (int32_t cut = 0; cut < size; ++cut) {
                SCOPED_TRACE(testing::Message() << "size " << size << " from (" << place.sourceX
                                                << ", " << place.sourceY << ") cut " << cut);
                const SpriteCopy copy{sheet.marked.data() +
                                          static_cast<size_t>(place.sourceY) * sheet.width +
                                          place.sourceX,
                                      sheet.width, Margin, Margin, size};
                const int32_t far = Margin + size;
                // The copy's first and last columns or rows cut away `cut` deep.
                const PixelRect clips[] = {{Margin + cut, 0, far + Margin, far + Margin},
                                           {0, 0, far - cut, far + Margin},
                                           {0, Margin + cut, far + Margin, far + Margin},
                                           {0, 0, far + Margin, far - cut},
                                           {Margin + cut, Margin, Margin + cut + 1, far}};
                for (const PixelRect& clip : clips) {
                    const TestFrame before = MakeFilledTarget(far + Margin, far + Margin);
                    TestFrame target = before;
                    CopyKeyedSprite(copy, clip, target.Grid());
                    EXPECT_EQ(CountWrongCopies(sheet, place.sourceX, place.sourceY, copy, clip,
                                               before, target),
                              0)
                        << "clip " << clip.left << ", " << clip.top << ", " << clip.right << ", "
                        << clip.bottom;
                }
            }
}

// The box around a square's opaque pixels, read from the runs, against the
// pixels: on a sheet mostly key, with lone opaque pixels and opaque runs
// that reach past the squares on either side, and key runs past the longest
// mark, squares of several sizes everywhere, many of them wholly key.
TEST(KeyedCopy, OpaqueBoxHoldsTheSquaresOpaquePixelsAndNoMore) {
    constexpr int32_t Width = 300, Height = 40;
    std::vector<uint32_t> plain(static_cast<size_t>(Width) * Height, KeyColourPixel);
    uint32_t state = 7;
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x) {
            state = state * 1103515245u + 12345u;
            const bool inRun = y % 9 == 4 && x % 60 >= 20 && x % 60 < 45;
            if (inRun || (state >> 16) % 97 == 0)
                plain[static_cast<size_t>(y) * Width + x] = PixelColour(9, 99, 199);
        }
    std::vector<uint32_t> marked = plain;
    EncodeKeyRuns(PixelGrid{marked.data(), Width, Height});
    for (int32_t size : {1, 5, 16, 23})
        for (int32_t top = 0; top + size <= Height; top += 3)
            for (int32_t left = 0; left + size <= Width; left += 7) {
                PixelRect wanted{size, size, 0, 0};
                for (int32_t y = 0; y < size; ++y)
                    for (int32_t x = 0; x < size; ++x)
                        if (plain[static_cast<size_t>(top + y) * Width + left + x] !=
                            KeyColourPixel)
                            wanted = Around(wanted, PixelRect{x, y, x + 1, y + 1});
                if (IsEmpty(wanted)) wanted = PixelRect{0, 0, 0, 0};
                const SpriteCopy square{marked.data() + static_cast<size_t>(top) * Width + left,
                                        Width, 0, 0, size};
                const PixelRect box = OpaqueBoxOf(square);
                EXPECT_TRUE(box.left == wanted.left && box.top == wanted.top &&
                            box.right == wanted.right && box.bottom == wanted.bottom)
                    << "size " << size << " at (" << left << ", " << top << "): " << box.left
                    << ", " << box.top << ", " << box.right << ", " << box.bottom;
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

// Every pair of channel values at the edges of the alpha range and at the
// panel's: the blend works on two channels at once and divides without a
// division, which must round as the platform's does for each of them.
TEST(PanelBlend, RoundsEveryPairOfChannelsAsThePlatformDoes) {
    constexpr int32_t Side = 256;  // every channel value along each axis
    TestFrame panel(Side, Side), arena(Side, Side);
    for (int32_t y = 0; y < Side; ++y)
        for (int32_t x = 0; x < Side; ++x) {
            const size_t at = static_cast<size_t>(y) * Side + x;
            panel.pixels[at] = PixelColour(x, y, x);
            arena.pixels[at] = PixelColour(y, x, 255 - y);
        }
    for (uint32_t alpha : {0u, 1u, 127u, PanelAlpha, 254u, 255u}) {
        TestFrame target = arena;
        BlendConstantAlpha(target.Grid(), 0, 0, panel.Grid(), alpha);
        int32_t wrong = 0;
        for (size_t at = 0; at < target.pixels.size(); ++at) {
            uint32_t wanted = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const uint32_t s = panel.pixels[at] >> shift & 0xFF;
                const uint32_t d = arena.pixels[at] >> shift & 0xFF;
                wanted |= (alpha * s + (255 - alpha) * d + 127) / 255 << shift;
            }
            wrong += target.pixels[at] != wanted;
        }
        EXPECT_EQ(wrong, 0) << "alpha " << alpha;
    }
}

}  // namespace
