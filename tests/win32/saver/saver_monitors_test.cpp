// The full-screen saver on screens unlike the shared test display: two
// monitors side by side (one left of the primary, at negative coordinates),
// and a display of 16 bits per pixel, where the sheets' key colour is read
// back from bitmaps in the display's format. Each case needs the session of
// screens_session.sh with the matching screen.
#include <gtest/gtest.h>

#include <set>

#include "pixels.h"
#include "render/win32/gdi_holders.h"
#include "resources/win32/resource_ids.h"
#include "saver_driver.h"

namespace {

const uint32_t Black = Rgb(0, 0, 0);
const uint32_t KeyColour = Rgb(255, 0, 255);
// The key colour left opaque in a panel icon and blended with alpha 160 over the black arena.
const uint32_t KeyColourOverBlack = Rgb(160, 0, 160);
const int SheetIds[] = {IDB_PLAYER_SHEET, IDB_BOMB_SHEET, IDB_WALL_SHEET, IDB_FLAME_SHEET};

// Shots of the whole virtual screen, a few frames apart.
const int ShotCount = 5;
const double ShotGap = 0.4;  // seconds

std::vector<Screenshot> ScreenShots() {
    std::vector<Screenshot> shots;
    for (int i = 0; i < ShotCount; ++i) {
        if (i) Pause(ShotGap);
        shots.push_back(CaptureWholeScreen());
    }
    return shots;
}

// The opaque colours of the sprite sheets, black aside, as this display shows them.
std::set<uint32_t> SpriteColours() {
    std::set<uint32_t> colours;
    for (int id : SheetIds)
        for (uint32_t pixel : BitmapPixels(id).pixels)
            if (pixel != KeyColour && pixel != Black) colours.insert(pixel);
    return colours;
}

// Starts the full-screen saver with the default settings and waits for its frames.
void StartFullScreen(SaverProcess* saver) {
    RemoveSettingsFile();
    ASSERT_TRUE(StartSaver("/s", saver));
    ASSERT_NE(WaitForSaverWindow(saver, 30), nullptr) << "no saver window";
    WaitForFirstFrames(*saver);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") - (" +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

struct Monitor {
    RECT area;
    bool primary;
};

BOOL CALLBACK CollectMonitor(HMONITOR handle, HDC, LPRECT, LPARAM parameter) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(handle, &info);
    reinterpret_cast<std::vector<Monitor>*>(parameter)->push_back(
        Monitor{info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    return TRUE;
}

struct TwoMonitorLayout {
    const char* name;
    RECT second;  // the primary is 1024 x 768 at the origin
    RECT virtualScreen;
};

class TwoMonitors : public ::testing::TestWithParam<TwoMonitorLayout> {
  protected:
    void TearDown() override { RemoveSettingsFile(); }
    SaverProcess saver;
};

TEST_P(TwoMonitors, TheSaverCoversBothAndFiguresWalkOnEach) {
    const TwoMonitorLayout& layout = GetParam();
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    ASSERT_EQ(monitors.size(), 2u) << "the session gave Wine another set of monitors";
    const RECT primary{0, 0, 1024, 768};
    const Monitor& first = monitors[0].primary ? monitors[0] : monitors[1];
    const Monitor& other = monitors[0].primary ? monitors[1] : monitors[0];
    ASSERT_TRUE(first.primary && !other.primary);
    ASSERT_TRUE(SameRect(first.area, primary)) << Describe(first.area);
    ASSERT_TRUE(SameRect(other.area, layout.second)) << Describe(other.area);

    StartFullScreen(&saver);
    RECT frame, client;
    GetWindowRect(saver.window, &frame);
    GetClientRect(saver.window, &client);
    EXPECT_TRUE(SameRect(frame, layout.virtualScreen)) << Describe(frame);
    EXPECT_EQ(client.right, layout.virtualScreen.right - layout.virtualScreen.left);
    EXPECT_EQ(client.bottom, layout.virtualScreen.bottom - layout.virtualScreen.top);

    // Every monitor shows figures in every shot, and they move there: the
    // arena spans both monitors and each is drawn frame after frame.
    const std::set<uint32_t> spriteColours = SpriteColours();
    const std::vector<Screenshot> shots = ScreenShots();
    for (const Monitor* monitor : {&first, &other}) {
        const RECT& area = monitor->area;
        SCOPED_TRACE("monitor " + Describe(area));
        for (size_t s = 0; s < shots.size(); ++s) {
            int spritePixels = 0;
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x)
                    spritePixels += spriteColours.count(shots[s].At(x, y)) != 0;
            // The smaller monitor's share of the default population is some
            // 80 figures; a standing player alone shows about 300 pixels.
            EXPECT_GT(spritePixels, 40 * 100) << "shot " << s;
        }
        int changed = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                changed += shots.front().At(x, y) != shots.back().At(x, y);
        EXPECT_GT(changed, 5000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TwoMonitors,
    ::testing::Values(
        TwoMonitorLayout{"RightOfThePrimary", {1024, 0, 1824, 600}, {0, 0, 1824, 768}},
        TwoMonitorLayout{"LeftOfThePrimary", {-800, 0, 0, 600}, {-800, 0, 1024, 768}}),
    [](const ::testing::TestParamInfo<TwoMonitorLayout>& info) {
        return std::string(info.param.name);
    });

// What the screen shows for `colour`, painted into a bitmap of its format.
uint32_t OnThisDisplay(uint32_t colour) {
    WindowDC screen(nullptr);
    MemoryDC memory(screen.get());
    GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.get(), 1, 1));
    {
        Selection selected(memory.get(), bitmap.get());
        SetPixel(memory.get(), 0, 0, RGB(colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF));
    }
    return ReadBitmapPixels(bitmap.get(), 1, 1)[0];
}

TEST(SixteenBitDisplay, TheKeyColourStaysTransparent) {
    {
        WindowDC screen(nullptr);
        ASSERT_EQ(GetDeviceCaps(screen.get(), BITSPIXEL), 16) << "the session's display";
    }
    // The saver finds the key in the sheets as the display holds them: the
    // read-back must give exactly the key colour, or no pixel is transparent.
    for (int id : SheetIds) {
        SCOPED_TRACE("sheet " + std::to_string(id));
        int keyPixels = 0;
        for (uint32_t pixel : BitmapPixels(id).pixels) keyPixels += pixel == KeyColour;
        EXPECT_GT(keyPixels, 0);
    }

    SaverProcess saver;
    StartFullScreen(&saver);
    const uint32_t key = OnThisDisplay(KeyColour);
    const uint32_t keyOverBlack = OnThisDisplay(KeyColourOverBlack);
    // No colour of the art comes within this of either (the nearest differ by
    // more than 40 in a channel), while 16 bits round each channel by up to 8.
    const int Rounding = 10;
    for (const Screenshot& shot : ScreenShots()) {
        int figurePixels = 0, keyPixels = 0;
        for (uint32_t pixel : shot.pixels) {
            figurePixels += pixel != Black;
            keyPixels += Near(pixel, key, Rounding) || Near(pixel, keyOverBlack, Rounding);
        }
        // The default population of a 1024 x 768 screen is 147 figures of 23 x 23.
        EXPECT_GT(figurePixels, 147 * 50);
        EXPECT_EQ(keyPixels, 0);
    }
}

}  // namespace
