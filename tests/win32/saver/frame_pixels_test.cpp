// The frame renderer copies sprites and panel icons into its surfaces itself.
// Its frames must match, pixel for pixel, those of the plain GDI drawing it
// replaced (reference_frame.cpp). Both render off screen, into
// screen-compatible memory bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reference_frame.h"
#include "render/portable/info_panel.h"
#include "render/win32/drawing_assets.h"
#include "render/win32/frame_renderer.h"
#include "render/win32/gdi_holders.h"
#include "render/win32/pixel_surface.h"
#include "render_fixture.h"
#include "shell/win32/host_library.h"
#include "sim/clock.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/settings.h"
#include "sim/tick.h"
#include "sim/world.h"

namespace {

// What a frame put on its device: the pixels of a memory bitmap compatible
// with the screen, as a window's device context would hold them.
HBITMAP CreateScreenBitmap(int width, int height) {
    WindowDC screen(nullptr);
    return CreateCompatibleBitmap(screen.get(), width, height);
}

struct Target {
    int width, height;
    MemoryDC memory;
    GdiObject<HBITMAP> bitmap;
    Selection selection;
    HDC dc;

    Target(int w, int h)
        : width(w),
          height(h),
          memory(nullptr),
          bitmap(CreateScreenBitmap(w, h)),
          selection(memory.get(), bitmap.get()),
          dc(memory.get()) {
        PatBlt(dc, 0, 0, w, h, WHITENESS);  // a frame must cover all of it
    }
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        BITMAPINFO format = PixelGridFormat(width, height);
        GetDIBits(dc, bitmap.get(), 0, height, pixels.data(), &format, DIB_RGB_COLORS);
        for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;  // the screen shows no more
        return pixels;
    }
};

int32_t FixedClock() { return 1800000000; }

uint32_t SkinSelectOfCase = DefaultSkinSelect;
int32_t ReadCrowdedSetting(const char* key, int32_t fallback, void*) {
    if (!std::strcmp(key, "StartPlayers")) return 150;
    if (!std::strcmp(key, "BombSpawn")) return 20;
    if (!std::strcmp(key, "WallSpawn")) return 100;
    if (!std::strcmp(key, "SkinSelect")) return static_cast<int32_t>(SkinSelectOfCase);
    return fallback;
}

// Sprites cut by all four edges at every depth, in the corners, wholly
// outside, and a pile in the middle where every kind overlaps every other.
HandBuiltWorld EdgesAndOverlaps(int width, int height) {
    HandBuiltWorld world;
    for (int depth = -13; depth <= 13; depth += 3) {
        world.AddEveryFrame(40, depth, 5, 0);               // top edge
        world.AddEveryFrame(40, height - 1 - depth, 5, 0);  // bottom edge
        world.AddEveryFrame(depth, 40, 0, 2);               // left edge
        world.AddEveryFrame(width - 1 - depth, 40, 0, 2);   // right edge
    }
    world.AddEveryFrame(-5, -5, 0, 0);
    world.AddEveryFrame(width + 4, height + 4, 0, 0);
    world.AddEveryFrame(-40, height / 2, -1, 0);  // wholly outside
    world.AddEveryFrame(width / 2, 200000, 0, 1);
    world.AddEveryFrame(width / 2, height / 2, 1, 1);
    world.AddEveryFrame(width / 2 + 20, height / 2, -1, 1);
    return world;
}

// Reports the first few pixels where `seen` differs from `wanted`, both
// `width` wide; true when none does.
bool ExpectSamePixels(const std::vector<uint32_t>& seen, const std::vector<uint32_t>& wanted,
                      int width) {
    int wrong = 0;
    for (size_t at = 0; at < seen.size(); ++at)
        if (seen[at] != wanted[at] && wrong++ < 8)
            ADD_FAILURE() << "pixel (" << at % width << ", " << at / width << ") is " << std::hex
                          << seen[at] << ", the reference " << wanted[at];
    EXPECT_EQ(wrong, 0) << "pixels that differ";
    return wrong == 0;
}

// The World as it stands drawn whole by the reference renderer.
std::vector<uint32_t> ReferencePixels(HWND window, int width, int height) {
    Target expected(width, height);
    ReferenceRenderFrame(window, expected.dc);
    return expected.Pixels();
}

// Renders the World as it stands with the frame renderer and with the reference
// renderer and reports every pixel that differs, at most a few of them.
void ExpectFrameMatchesReference(HWND window, int width, int height,
                                 std::vector<uint32_t>* reference = nullptr) {
    Target rendered(width, height);
    ComposeNextFrame(window);
    ShowLastFrame(rendered.dc);
    const std::vector<uint32_t> wanted = ReferencePixels(window, width, height);
    ExpectSamePixels(rendered.Pixels(), wanted, width);
    if (reference) *reference = wanted;
}

// A crowded arena past its first explosions, on until every kind of record
// is about.
void SimulateCrowdedArena(int width, int height, uint32_t skinSelect) {
    SkinSelectOfCase = skinSelect;
    FillSettings(width, height, ReadCrowdedSetting, nullptr);
    MeasureArena(0, 0, width, height);
    InitInfoPanel();
    GameRandom.Seed(7);
    ResetWorld();
    for (int tick = 0; tick < 3000; ++tick) {
        if (tick >= 260 && World.players && World.bombs && World.flames && World.walls) break;
        SimulateTick();
    }
    ASSERT_TRUE(World.players && World.bombs && World.flames && World.walls)
        << "the crowded arena lacks a kind of record";
}

HWND CreateFrameWindow(int width, int height) {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                  hMainInstance, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    return window;
}

struct FrameCase {
    const char* name;
    int width, height;
    uint32_t skinSelect;
    enum WorldKind { Simulated, HandBuilt, Empty } world;
};

// The sheets loaded once, and a fixed clock so that both renderers write the
// same timer and time.
class FrameTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        hMainInstance = GetModuleHandleA(nullptr);
        WallClockSource = FixedClock;
        LoadDrawingAssets(hMainInstance, FALSE, 1);
    }
    static void TearDownTestSuite() {
        Settings.StartPlayers = 0;
        ResetWorld();
        FreeDrawingAssets();
        WallClockSource = SystemWallClockSeconds;
    }
};

class FramePixels : public FrameTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FramePixels, MatchTheFramesOfOneKeyedBlitPerRecord) {
    const FrameCase& c = GetParam();
    ASSERT_NE(DrawingAssets.SheetPixels.player.pixels, nullptr);
    SimulateCrowdedArena(c.width, c.height, c.skinSelect);
    if (HasFatalFailure()) return;
    HWND window = CreateFrameWindow(c.width, c.height);
    ASSERT_NE(window, nullptr);

    // A busy frame first: nothing of it may show through the next one.
    {
        Target earlier(c.width, c.height);
        ComposeNextFrame(window);
        ShowLastFrame(earlier.dc);
    }

    const WorldState simulated = World;
    HandBuiltWorld handBuilt = EdgesAndOverlaps(c.width, c.height);
    if (c.world == FrameCase::HandBuilt) {
        handBuilt.Install();
        // Counts too wide for their blocks, written closer together.
        for (int skin = 0; skin < SkinTotal; ++skin) {
            World.AliveBySkin[skin] = 8888888 - skin;
            World.DeathsBySkin[skin] = 99999999;
        }
        World.TotalAlive = 88888888;
        World.TotalDeaths = 999999999;
    }
    if (c.world == FrameCase::Empty) {
        World.players = nullptr;
        World.bombs = nullptr;
        World.flames = nullptr;
        World.walls = nullptr;
    }
    // The panel over the thick of it, at the middle of the frame.
    InfoPanel.x = c.width / 2 - InfoPanel.width / 2;
    InfoPanel.y = c.height / 2 - 30;

    std::vector<uint32_t> expected;
    ExpectFrameMatchesReference(window, c.width, c.height, &expected);
    World = simulated;
    DestroyWindow(window);

    // The comparison means something only if the reference drew the sprites.
    if (c.world == FrameCase::Empty) return;
    auto anyLit = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (expected[static_cast<size_t>(y) * c.width + x]) return true;
        return false;
    };
    EXPECT_TRUE(anyLit(0, 0, c.width, c.height / 3));
    if (c.world == FrameCase::HandBuilt) {
        EXPECT_TRUE(anyLit(0, 0, c.width, 1)) << "nothing on the top row";
        EXPECT_TRUE(anyLit(0, c.height - 1, c.width, c.height)) << "nothing on the bottom row";
        EXPECT_TRUE(anyLit(0, 0, 1, c.height)) << "nothing in the left column";
        EXPECT_TRUE(anyLit(c.width - 1, 0, c.width, c.height)) << "nothing in the right column";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, FramePixels,
    ::testing::Values(
        FrameCase{"CrowdedArenaAllSkins", 800, 600, 511, FrameCase::Simulated},
        FrameCase{"CrowdedArenaOddSize", 637, 413, DefaultSkinSelect, FrameCase::Simulated},
        FrameCase{"EdgesAndOverlaps", 637, 413, DefaultSkinSelect, FrameCase::HandBuilt},
        FrameCase{"EmptyAfterABusyFrame", 637, 413, DefaultSkinSelect, FrameCase::Empty}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// The renderer composes only where the frame changed, so every frame of a
// run must come clean of the one before: busier or emptier, with the panel
// somewhere else, partly off the frame.
TEST_F(FrameTest, EachFrameOfARunMatchesTheReference) {
    const int width = 637, height = 413;  // the last band is cut short
    SimulateCrowdedArena(width, height, 511);
    if (HasFatalFailure()) return;
    HWND window = CreateFrameWindow(width, height);
    ASSERT_NE(window, nullptr);
    HandBuiltWorld handBuilt = EdgesAndOverlaps(width, height);
    enum StepWorld { Simulated, Tick, HandBuilt, Empty };
    const struct {
        const char* step;
        StepWorld world;
        int panelX, panelY;
    } steps[] = {
        {"crowded", Simulated, 10, 10},
        {"next tick", Tick, 11, 10},
        {"tick, panel far off", Tick, width - 300, height - 97},
        {"hand-built piles", HandBuilt, -40, 200},
        {"empty", Empty, width / 2, -30},
        {"crowded after empty", Simulated, 200, 150},
        {"tick, panel off the right", Tick, width - 100, 300},
    };
    WorldState simulated = World;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        World = simulated;
        if (step.world == Tick) {
            SimulateTick();
            simulated = World;
        }
        if (step.world == HandBuilt) handBuilt.Install();
        if (step.world == Empty) {
            World.players = nullptr;
            World.bombs = nullptr;
            World.flames = nullptr;
            World.walls = nullptr;
        }
        InfoPanel.x = step.panelX;
        InfoPanel.y = step.panelY;
        ExpectFrameMatchesReference(window, width, height);
    }
    World = simulated;
    DestroyWindow(window);
}

// A window painted as the saver's is: each tick's frame composed and shown
// at once, and a paint (a resize, an uncovered part) showing the last frame
// through the update region.
LRESULT CALLBACK SaverPaintWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    PaintFrame(window, false);
    return 0;
}

// What the window shows, read back from its device context.
std::vector<uint32_t> WindowPixels(HWND window, int width, int height) {
    Target shown(width, height);
    WindowDC dc(window);
    BitBlt(shown.dc, 0, 0, width, height, dc.get(), 0, 0, SRCCOPY);
    return shown.Pixels();
}

// A clock that the run moves on by hand, so that the panel's timer changes
// between frames and never within one.
int32_t SteppedClockNow = 1800000000;
int32_t SteppedClock() { return SteppedClockNow; }

class WindowFrames : public FrameTest {};

// Frames composed from damage alone and shown through the update region must
// leave on the window, frame after frame, exactly the whole render of the
// World: through busy and sparse arenas, a restart, the panel over the edges,
// a panel redrawn as counts and clock change, and a resize.
TEST_F(WindowFrames, EachShownFrameOfALongRunMatchesAWholeRender) {
    int width = 640, height = 400;
    SimulateCrowdedArena(width, height, DefaultSkinSelect);
    if (HasFatalFailure()) return;
    WallClockSource = SteppedClock;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = SaverPaintWindowProc;
    windowClass.hInstance = hMainInstance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = "ZorbekSaverPaintTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "", WS_POPUP, 0, 0,
                                  width, height, nullptr, nullptr, hMainInstance, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOWNOACTIVATE);

    const struct {
        const char* name;
        int frames;
        int32_t restartPlayers;  // an arena started afresh (key N) with that many; 0: goes on
        int width, height;       // the window resized first to a new size
        bool panelOverEdges;     // walked out past the right and bottom edges and back
    } stretches[] = {
        {"crowded", 60, 0, 640, 400, false},
        {"crowded, panel over the edges", 120, 0, 640, 400, true},
        {"sparse after a restart", 120, 3, 640, 400, true},
        {"sparse, resized", 60, 0, 560, 440, false},
        {"crowded again, resized", 120, 150, 560, 440, true},
    };
    constexpr int FramesPerClockSecond = 7;  // the clock moves on that often
    constexpr int WalkFrames = 120;          // out and back
    int frame = 0;
    for (const auto& stretch : stretches) {
        SCOPED_TRACE(stretch.name);
        if (stretch.restartPlayers) {
            Settings.StartPlayers = stretch.restartPlayers;
            ResetWorld();
        }
        if (stretch.width != width || stretch.height != height) {
            width = stretch.width;
            height = stretch.height;
            SetWindowPos(window, nullptr, 0, 0, width, height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            MeasureArena(0, 0, width, height);
        }
        const int restX = width - InfoPanel.width - 20, restY = height - InfoPanel.height - 20;
        for (int step = 0; step < stretch.frames; ++step, ++frame) {
            if (frame % FramesPerClockSecond == 0) ++SteppedClockNow;
            SimulateTick();
            MoveInfoPanel();
            if (stretch.panelOverEdges) {
                // Out by up to 160 pixels past the right edge and 40 past the bottom.
                const int out = std::min(step % WalkFrames, WalkFrames - step % WalkFrames);
                InfoPanel.x = restX + 3 * out;
                InfoPanel.y = restY + out;
            }
            ComposeNextFrame(window);
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
            if (!ExpectSamePixels(WindowPixels(window, width, height),
                                  ReferencePixels(window, width, height), width)) {
                ADD_FAILURE() << "frame " << frame << " of the run, panel at " << InfoPanel.x
                              << ", " << InfoPanel.y;
                break;
            }
        }
        if (HasFailure()) break;
    }
    DestroyWindow(window);
    UnregisterClassA(windowClass.lpszClassName, hMainInstance);
}

}  // namespace
