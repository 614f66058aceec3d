// A change of the display's size while the full-screen saver runs: the window
// covers the new screen and the arena starts afresh on it, panel included.
#include <gtest/gtest.h>

#include "display_size.h"
#include "saver_driver.h"

namespace {

const uint32_t PanelOverBlack = Rgb(40, 40, 40);  // the panel's dark grey blended over black

// Many figures that never breed, bomb or restart: they spread over the arena.
const std::vector<std::pair<std::string, std::string>> SpreadArena = {
    {"StartPlayers", "80"}, {"PlayerSpawn", "0"}, {"BombSpawn", "0"}, {"DoRestart", "0"}};
constexpr int PanelWidth = 3 * 68 + 80;  // three skins by default
constexpr int PanelHeight = 96;

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

bool Covers(HWND window, int width, int height) {
    RECT rect = WindowRect(window);
    return rect.left == 0 && rect.top == 0 && rect.right == width && rect.bottom == height;
}

// Share of the pixels of the panel's starting place, at the bottom right of a
// screen of that size, that show the panel's grey.
double PanelShareAtStart(int width, int height) {
    Screenshot shot = CaptureScreen(width - PanelWidth - 20, height - 116, PanelWidth, PanelHeight);
    int grey = 0;
    for (uint32_t pixel : shot.pixels) grey += Near(pixel, PanelOverBlack);
    return static_cast<double>(grey) / shot.pixels.size();
}

// Whether figures walk in the rectangle: its pixels change from shot to shot
// (what lies outside the saver's window stands still).
bool FiguresWalkIn(int left, int top, int width, int height) {
    const Screenshot first = CaptureScreen(left, top, width, height);
    for (int shot = 0; shot < 5; ++shot) {
        Pause(0.2);
        if (CaptureScreen(left, top, width, height).pixels != first.pixels) return true;
    }
    return false;
}

class DisplayChange : public ::testing::Test {
  protected:
    void SetUp() override { WriteSettingsFile(SpreadArena); }
    void TearDown() override {
        RestoreDisplaySize();
        RemoveSettingsFile();
    }
};

TEST_F(DisplayChange, TheSaverCoversTheNewScreenAndRestartsItsArenaOnIt) {
    ASSERT_TRUE(SetDisplaySize(800, 600));
    SaverProcess saver;
    ASSERT_TRUE(StartSaver("/s", &saver));
    HWND window = WaitForSaverWindow(&saver, Patience);
    ASSERT_NE(window, nullptr);
    WaitForFirstFrames(saver);
    EXPECT_TRUE(Covers(window, 800, 600));

    // Larger: the strips right of and below the old screen are covered, with
    // figures on them, and the panel starts again at the new bottom right.
    ASSERT_TRUE(SetDisplaySize(1024, 768));
    EXPECT_TRUE(WaitUntil([&] { return Covers(window, 1024, 768); }));
    Pause(0.5);
    EXPECT_GT(PanelShareAtStart(1024, 768), 0.5);
    EXPECT_TRUE(FiguresWalkIn(800, 0, 224, 600));
    EXPECT_TRUE(FiguresWalkIn(0, 600, 700, 168));

    // Smaller again: the panel is back inside the screen.
    ASSERT_TRUE(SetDisplaySize(800, 600));
    EXPECT_TRUE(WaitUntil([&] { return Covers(window, 800, 600); }));
    Pause(0.5);
    EXPECT_GT(PanelShareAtStart(800, 600), 0.5);
    EXPECT_TRUE(saver.Running());
}

}  // namespace
