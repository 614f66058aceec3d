// The panel's timer and clock lines past 2038-01-19, when the seconds since
// 1970 no longer fit a signed 32-bit number. The saver's own frame is drawn
// in-process with the wall clock pointed at chosen times.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <vector>

#include "pixels.h"
#include "render/portable/info_panel.h"
#include "render/win32/drawing_assets.h"
#include "render/win32/frame_renderer.h"
#include "render/win32/gdi_holders.h"
#include "shell/win32/host_library.h"
#include "sim/clock.h"
#include "sim/geometry.h"
#include "sim/settings.h"
#include "sim/world.h"

namespace {

constexpr int FrameWidth = 800;
constexpr int FrameHeight = 600;
// The same time of day, 15 January, in 2001 and in 2040 (seconds since 1970,
// 39 years apart to the day); the later is above 2^31.
constexpr int64_t In2001 = 979562096;
constexpr int64_t In2040 = 2210243696;
constexpr int32_t RunSeconds = 75;  // the timer line reads 1:15
// The bottom rows of the panel hold the clock line and nothing that changes.
constexpr int ClockLineRows = 14;

int64_t ClockNow = In2001;
// The wall clock as the saver reads it: the seconds truncated to 32 bits.
int32_t ChosenClock() { return static_cast<int32_t>(static_cast<uint32_t>(ClockNow)); }

int32_t ReadNoSetting(const char*, int32_t fallback, void*) { return fallback; }

// The panel's pixels of one frame drawn with the clock at `startedAt` +
// `runningFor` seconds on an arena that started at `startedAt`.
std::vector<uint32_t> PanelPixels(HWND window, int64_t startedAt, int32_t runningFor) {
    ClockNow = startedAt;
    ResetWorld();
    ClockNow = startedAt + runningFor;

    WindowDC screen(nullptr);
    MemoryDC target(screen.get());
    GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.get(), FrameWidth, FrameHeight));
    std::vector<uint32_t> pixels(static_cast<size_t>(InfoPanel.width) * InfoPanel.height);
    {
        Selection drawnOn(target.get(), bitmap.get());
        ComposeNextFrame(window);
        ShowLastFrame(target.get());
    }
    const std::vector<uint32_t> frame = ReadBitmapPixels(bitmap.get(), FrameWidth, FrameHeight);
    for (int y = 0; y < InfoPanel.height; ++y)
        for (int x = 0; x < InfoPanel.width; ++x)
            pixels[static_cast<size_t>(y) * InfoPanel.width + x] =
                frame[static_cast<size_t>(InfoPanel.y + y) * FrameWidth + InfoPanel.x + x];
    return pixels;
}

std::vector<uint32_t> BottomRows(const std::vector<uint32_t>& panel) {
    return std::vector<uint32_t>(
        panel.end() - static_cast<ptrdiff_t>(ClockLineRows) * InfoPanel.width, panel.end());
}

std::vector<uint32_t> AllButBottomRows(const std::vector<uint32_t>& panel) {
    return std::vector<uint32_t>(
        panel.begin(), panel.end() - static_cast<ptrdiff_t>(ClockLineRows) * InfoPanel.width);
}

class ClockAfter2038 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        hMainInstance = GetModuleHandleA(nullptr);
        WallClockSource = ChosenClock;
        FillSettings(FrameWidth, FrameHeight, ReadNoSetting, nullptr);
        Settings.StartPlayers = 0;  // an empty arena: only the clock differs
        MeasureArena(0, 0, FrameWidth, FrameHeight);
        LoadDrawingAssets(hMainInstance, FALSE, 1);
        InitInfoPanel();
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, FrameWidth, FrameHeight, nullptr,
                                 nullptr, hMainInstance, nullptr);
    }
    static void TearDownTestSuite() {
        DestroyWindow(window);
        FreeDrawingAssets();
        WallClockSource = SystemWallClockSeconds;
    }
    static HWND window;
};
HWND ClockAfter2038::window = nullptr;

TEST_F(ClockAfter2038, TheRuntimeHasA64BitClock) {
    EXPECT_EQ(sizeof(std::time_t), 8u);
    std::time_t later = static_cast<std::time_t>(In2040);
    const std::tm* local = std::localtime(&later);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->tm_year + 1900, 2040);
}

TEST_F(ClockAfter2038, TimerAndClockLinesReadAsThirtyNineYearsBefore) {
    ASSERT_NE(window, nullptr);
    // Same time of day and the same 1:15 of running: the same panel, pixel
    // for pixel, the timer and clock lines included.
    const std::vector<uint32_t> before = PanelPixels(window, In2001, RunSeconds);
    const std::vector<uint32_t> after = PanelPixels(window, In2040, RunSeconds);
    EXPECT_EQ(before, after);

    // And the clock line shows the time: a second later it reads otherwise.
    const std::vector<uint32_t> secondLater = PanelPixels(window, In2040, RunSeconds + 1);
    EXPECT_NE(BottomRows(after), BottomRows(secondLater));
}

TEST_F(ClockAfter2038, TimerRunsOnAcrossTheSigned32BitEnd) {
    ASSERT_NE(window, nullptr);
    // Started a minute before 2^31 seconds and read 1:15 later, past it: the
    // timer line reads 1:15 as in 2001 (the clock rows differ, the time of day
    // being another).
    const int64_t justBefore = (int64_t{1} << 31) - 60;
    EXPECT_EQ(AllButBottomRows(PanelPixels(window, In2001, RunSeconds)),
              AllButBottomRows(PanelPixels(window, justBefore, RunSeconds)));
}

}  // namespace
