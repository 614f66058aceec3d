// The full-screen saver's frame at the session's display scaling (its DPI
// named on the command line), hosted in-process as the saver makes it: the
// settings' defaults, the arena and a run that repeats are those of the
// screen in logical pixels, and the window shows the frame composed for that
// run on the logical arena, each pixel a square of scale x scale, outside the
// panel's text; the panel's outline is as wide as a scaled pixel and its
// status lines are written at the scaled font heights.
//
//   saver_display_scale_test DPI [gtest flags]
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dpi_session.h"
#include "render/portable/display_scale.h"
#include "render/portable/frame_composer.h"
#include "render/portable/info_panel.h"
#include "render/portable/panel_layout.h"
#include "render/win32/drawing_assets.h"
#include "render/win32/frame_renderer.h"
#include "shell/win32/host_library.h"
#include "shell/win32/settings_file.h"
#include "sim/clock.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/tick.h"
#include "sim/world.h"
#include "wine_driver.h"

namespace {

int32_t FixedClock() { return 1800000000; }

// The scale the saver must draw at, as a user's scaling setting names it.
int ExpectedScale(int dpi) { return dpi >= 144 ? 2 : 1; }

uint32_t Channel(uint32_t pixel, int shift) { return pixel >> shift & 0xFF; }

// The panel's constant-alpha blend of `panel` over `arena`, as the platform rounds it.
uint32_t Blended(uint32_t panel, uint32_t arena) {
    uint32_t mixed = 0;
    for (int shift : {16, 8, 0})
        mixed |= (PanelAlpha * Channel(panel, shift) + (255 - PanelAlpha) * Channel(arena, shift) +
                  127) /
                     255
                 << shift;
    return mixed;
}

// Text of any of the panel's colours, blended, has a channel this bright; the
// blended fill over any arena has none.
bool IsInk(uint32_t pixel) {
    return std::max({Channel(pixel, 16), Channel(pixel, 8), Channel(pixel, 0)}) >= 150;
}

// A window that leaves its pixels to the frame renderer.
LRESULT CALLBACK FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        ValidateRect(window, nullptr);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// What the window holds, read through its DC.
std::vector<uint32_t> WindowPixels(HWND window, int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO format{};
    format.bmiHeader = {sizeof format.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC windowDc = GetDC(window);
    HBITMAP bitmap = CreateDIBSection(windowDc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(windowDc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    GdiFlush();
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<const uint32_t*>(bits)[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(window, windowDc);
    return pixels;
}

TEST(DisplayScale, TheWindowIsTheLogicalFrameEnlargedWithTextAtTheScaledHeights) {
    ASSERT_EQ(DisplayDpi(), SessionDpi) << "the session's display scaling did not take";
    const int scale = ScreenDisplayScale();
    ASSERT_EQ(scale, ExpectedScale(SessionDpi));
    hMainInstance = GetModuleHandleA(nullptr);
    WallClockSource = FixedClock;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const int logicalWidth = width / scale, logicalHeight = height / scale;

    // The saver's start on the screen in logical pixels, and a run that repeats.
    LoadSettings();
    EXPECT_EQ(Settings.BasePlayers, ComputeBasePlayers(logicalWidth, logicalHeight));
    MeasureArena(0, 0, logicalWidth, logicalHeight);
    GameRandom.Seed(20270103);
    InitInfoPanel();
    ResetWorld();
    for (int tick = 0; tick < 400; ++tick) {
        SimulateTick();
        MoveInfoPanel();
    }

    // The same World on the logical arena at scale 1, without the panel.
    LoadDrawingAssets(hMainInstance, FALSE, 1);
    std::vector<uint32_t> logical(static_cast<size_t>(logicalWidth) * logicalHeight);
    PixelGrid logicalFrame{logical.data(), logicalWidth, logicalHeight};
    {
        FrameComposer composer;
        ASSERT_TRUE(BeginComposing(composer, logicalWidth, logicalHeight, 640));
        FrameDamage damage;
        ComposeFrame(composer, DrawingAssets.SheetPixels, PixelGrid{nullptr, 0, 0}, 0, 0,
                     PanelRedraw{}, PieceShower{StorePiece, &logicalFrame}, damage);
        EndComposing(composer);
    }
    FreeDrawingAssets();

    // The saver's frame on a window of the screen's size.
    LoadDrawingAssets(hMainInstance, FALSE, scale);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = FrameWindowProc;
    windowClass.hInstance = hMainInstance;
    windowClass.lpszClassName = "ZorbekDisplayScaleTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "", WS_POPUP, 0, 0,
                                  width, height, nullptr, nullptr, hMainInstance, nullptr);
    ASSERT_TRUE(window);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    PumpMessages();
    ComposeNextFrame(window);
    const std::vector<uint32_t> shown = WindowPixels(window, width, height);
    DestroyWindow(window);
    FreeDrawingAssets();
    WallClockSource = SystemWallClockSeconds;

    auto shownAt = [&](int x, int y) { return shown[static_cast<size_t>(y) * width + x]; };
    auto arenaAt = [&](int x, int y) {
        return logical[static_cast<size_t>(y / scale) * logicalWidth + x / scale];
    };
    const RECT panel{InfoPanel.x * scale, InfoPanel.y * scale,
                     (InfoPanel.x + InfoPanel.width) * scale,
                     (InfoPanel.y + InfoPanel.height) * scale};
    ASSERT_TRUE(panel.left >= 0 && panel.top >= 0 && panel.right <= width &&
                panel.bottom <= height);
    int wrongArena = 0, wrongOutline = 0;
    for (int y = 0; y < logicalHeight * scale; ++y)
        for (int x = 0; x < logicalWidth * scale; ++x) {
            const bool inPanel =
                x >= panel.left && x < panel.right && y >= panel.top && y < panel.bottom;
            const bool onOutline = inPanel && (x < panel.left + scale || x >= panel.right - scale ||
                                               y < panel.top + scale || y >= panel.bottom - scale);
            if (!inPanel)
                wrongArena += shownAt(x, y) != arenaAt(x, y);
            else if (onOutline)
                wrongOutline += shownAt(x, y) != Blended(PanelWhite, arenaAt(x, y));
        }
    EXPECT_EQ(wrongArena, 0) << "pixels of the arena unlike the logical frame enlarged";
    EXPECT_EQ(wrongOutline, 0) << "pixels of the panel's outline";

    // Each status line's ink, between the baseline above it and its own, is
    // as tall as text of the scaled font's.
    constexpr int LineCount = 5, LinePitch = 12, LastBaselineAbove = 2, ShortestInk = 7;
    for (int line = 0; line < LineCount; ++line) {
        const int baseline =
            panel.bottom - (LastBaselineAbove + LinePitch * (LineCount - 1 - line)) * scale;
        int first = -1, last = -1;
        for (int y = baseline - LinePitch * scale; y < baseline; ++y)
            for (int x = panel.left + scale; x < panel.right - scale; ++x)
                if (IsInk(shownAt(x, y))) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        ASSERT_GE(first, 0) << "no text on status line " << line + 1;
        EXPECT_GE(last - first + 1, ShortestInk * scale) << "status line " << line + 1;
    }
}

}  // namespace
