// The frame composer's damage over long runs of the real simulation: each
// frame, though composed only where it changed, must be the picture drawn
// whole, every pixel that changed must lie in the damage, the pieces handed
// over must be exactly the damage, and the last frame composed again must be
// the whole picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "render/portable/frame_composer.h"
#include "render/portable/info_panel.h"
#include "render_fixture.h"
#include "sim/settings.h"
#include "sim/geometry.h"
#include "sim/tick.h"
#include "sim_fixture.h"

namespace {

constexpr int32_t PanelPictureWidth = 150;
constexpr int32_t PanelPictureHeight = 40;

TestFrame MakePanelPicture(uint32_t seed) {
    TestFrame panel(PanelPictureWidth, PanelPictureHeight);
    for (size_t i = 0; i < panel.pixels.size(); ++i)
        panel.pixels[i] = static_cast<uint32_t>((i + seed) * 2654435761u) & ColourBits;
    return panel;
}

struct DamageTally {
    int32_t none = 0, partial = 0, whole = 0;
};

// A shower that keeps the pieces into `frame` and notes where they went.
struct ShownPieces {
    PixelGrid frame;
    std::vector<PixelRect> pieces;
};

void KeepPiece(void* target, const PixelGrid& piece, int32_t left, int32_t top) {
    ShownPieces& shown = *static_cast<ShownPieces*>(target);
    shown.pieces.push_back(PixelRect{left, top, left + piece.width, top + piece.height});
    StorePiece(&shown.frame, piece, left, top);
}

// The rectangles lie within the frame without overlapping, cover every pixel
// that differs between the two frames, and the pieces shown cover exactly
// them, each pixel once.
void ExpectDamageCoversChange(const FrameDamage& damage, const std::vector<PixelRect>& pieces,
                              const TestFrame& before, const TestFrame& after, DamageTally& tally) {
    ASSERT_GE(damage.count, 0);
    ASSERT_LE(damage.count, MostDamageRects);
    std::vector<uint8_t> covered(after.pixels.size(), 0);
    for (int32_t i = 0; i < damage.count; ++i) {
        const PixelRect& r = damage.rects[i];
        ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= after.width &&
                    r.bottom <= after.height && !IsEmpty(r))
            << "rectangle " << i << " (" << r.left << ", " << r.top << ", " << r.right << ", "
            << r.bottom << ")";
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) {
                uint8_t& mark = covered[static_cast<size_t>(y) * after.width + x];
                ASSERT_EQ(mark, 0) << "rectangles overlap at (" << x << ", " << y << ")";
                mark = 1;
            }
    }
    for (int32_t y = 0; y < after.height; ++y)
        for (int32_t x = 0; x < after.width; ++x) {
            const size_t at = static_cast<size_t>(y) * after.width + x;
            ASSERT_TRUE(covered[at] || before.pixels[at] == after.pixels[at])
                << "(" << x << ", " << y << ") changed outside the damage";
        }
    for (const PixelRect& r : pieces)
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) {
                uint8_t& mark = covered[static_cast<size_t>(y) * after.width + x];
                ASSERT_EQ(mark, 1)
                    << "a piece outside the damage or shown twice at (" << x << ", " << y << ")";
                mark = 2;
            }
    for (size_t at = 0; at < covered.size(); ++at)
        ASSERT_NE(covered[at], 1) << "damage not shown at (" << at % after.width << ", "
                                  << at / after.width << ")";
    const bool whole = damage.count == 1 &&
                       damage.rects[0].right - damage.rects[0].left == after.width &&
                       damage.rects[0].bottom - damage.rects[0].top == after.height;
    (damage.count == 0 ? tally.none : whole ? tally.whole : tally.partial) += 1;
}

class FrameDamageTest : public SimTest {
  protected:
    FrameComposer composer;
};

// Sparse, busy and crowded arenas, a restart halfway, the panel's picture
// changing now and then, parts of it drawn anew more often (the composer told
// only those), and the panel driven across the right and bottom edges and
// off the frame for a stretch.
TEST_F(FrameDamageTest, EveryFrameOfALongRunIsTheWholePictureAndChangesOnlyInItsDamage) {
    const struct {
        const char* name;
        int32_t width, height, figures, frames;
        int64_t rectCost;  // cheap rectangles cut fine, dear ones gather
        bool expectPartial, expectWhole;
    } runs[] = {
        {"sparse", 400, 300, 12, 320, 256, true, false},
        {"busy", 800, 480, 80, 320, 256, true, false},
        {"busy, dearer rectangles", 800, 480, 30, 320, 2048, true, false},
        {"busy, dearest rectangles", 800, 480, 80, 160, int64_t{1} << 40, false, true},
        {"crowded", 960, 544, 3000, 200, 8192, false, false},
        // Cut on all sides for a while, the panel moves while its part on the frame
        // stays.
        {"panel larger than the frame", 120, 30, 3, 80, 256, false, false},
    };
    TestSheets sheets = MakeTestSheets();
    TestFrame pictures[] = {MakePanelPicture(1), MakePanelPicture(7)};
    DamageTally all;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        MeasureArena(0, 0, run.width, run.height);
        FillDefaultSettings(run.width, run.height);
        Settings.StartPlayers = Settings.MaxPlayers = Settings.SkinPlayers = run.figures;
        GameRandom.Seed(5);
        ResetWorld();
        InfoPanel = InfoPanelRecord{0, 0, PanelPictureWidth, PanelPictureHeight, 0, 0, 0, 1};
        InfoPanel.x = run.width - PanelPictureWidth - 20;
        InfoPanel.y = run.height - PanelPictureHeight - 20;

        TestFrame back(run.width, run.height);
        TestFrame before(run.width, run.height);
        ASSERT_TRUE(BeginComposing(composer, run.width, run.height, run.rectCost));
        ShownPieces shown{back.Grid(), {}};
        DamageTally tally;
        int32_t pictureShown = 0;
        for (int32_t frame = 0; frame < run.frames; ++frame) {
            SCOPED_TRACE(frame);
            if (frame == run.frames / 2) ResetWorld();
            SimulateTick();
            MoveInfoPanel();
            int32_t panelX = InfoPanel.x, panelY = InfoPanel.y;
            const int32_t sweep = frame - run.frames / 4;  // across the edges and beyond
            if (sweep >= 0 && sweep < 60) {
                panelX = run.width - PanelPictureWidth + 4 * sweep;
                panelY = run.height - PanelPictureHeight + sweep;
            }
            PanelRedraw redrawn{};
            if (frame % 37 == 0) {
                pictureShown ^= 1;
                redrawn = WholePanelRedraw(PanelPictureWidth, PanelPictureHeight);
            } else if (frame % 5 == 2) {
                // Two places, one of them reaching the picture's edge.
                const int32_t x = frame * 13 % (PanelPictureWidth - 10);
                redrawn = PanelRedraw{
                    2,
                    {PixelRect{x, 3, x + 10, 9},
                     PixelRect{PanelPictureWidth - 7, 30, PanelPictureWidth, PanelPictureHeight}}};
                for (int32_t i = 0; i < redrawn.count; ++i) {
                    const PixelRect& area = redrawn.areas[i];
                    for (int32_t y = area.top; y < area.bottom; ++y)
                        for (int32_t column = area.left; column < area.right; ++column)
                            pictures[pictureShown].pixels[y * PanelPictureWidth + column] ^=
                                0x10101u * (1 + frame % 3);
                }
            }
            const TestFrame& picture = pictures[pictureShown];
            FrameDamage damage;
            before.pixels = back.pixels;
            shown.pieces.clear();
            ComposeFrame(composer, sheets.Marked(),
                         PixelGrid{const_cast<uint32_t*>(picture.pixels.data()), picture.width,
                                   picture.height},
                         panelX, panelY, redrawn, PieceShower{KeepPiece, &shown}, damage);
            const TestFrame wanted =
                ModelFrame(run.width, run.height, sheets, picture, panelX, panelY);
            int32_t x = 0, y = 0;
            ASSERT_EQ(CountDifferences(back, wanted, &x, &y), 0)
                << "first at (" << x << ", " << y << ")";
            ExpectDamageCoversChange(damage, shown.pieces, before, back, tally);
            if (HasFatalFailure()) return;
            if (frame % 29 == 0) {  // as when the window is uncovered
                TestFrame again(run.width, run.height);
                PixelGrid againGrid = again.Grid();
                ComposeFrameAgain(composer, PieceShower{StorePiece, &againGrid});
                ASSERT_EQ(CountDifferences(again, wanted, &x, &y), 0)
                    << "composed again, first at (" << x << ", " << y << ")";
            }
        }
        EndComposing(composer);
        std::printf("%s: %d frames unchanged, %d in part, %d whole\n", run.name, tally.none,
                    tally.partial, tally.whole);
        if (run.expectPartial) {
            EXPECT_GT(tally.partial, run.frames / 2);
        }
        if (run.expectWhole) {
            EXPECT_GT(tally.whole, run.frames / 2);
        }
        all.none += tally.none;
        all.partial += tally.partial;
        all.whole += tally.whole;
    }
    EXPECT_GT(all.none + all.partial, 0);
}

}  // namespace
