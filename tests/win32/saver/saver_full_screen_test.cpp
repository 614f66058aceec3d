// The full-screen saver as a user sees it: the window over the display, the
// arena with moving figures and the translucent panel, and the input that
// opens addresses, resets the arena or ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "render/portable/addresses.h"
#include "render/win32/gdi_holders.h"
#include "resources/win32/resource_ids.h"
#include "saver_driver.h"

namespace {

const uint32_t Black = Rgb(0, 0, 0);
// The panel is blended with alpha 160 over the arena: (160 * panel + 95 * arena) / 255.
const uint32_t PanelOverBlack = Rgb(40, 40, 40);     // dark grey 64
const uint32_t WhiteOverBlack = Rgb(160, 160, 160);  // outline, numbers, white text
const uint32_t GreenOverBlack = Rgb(0, 160, 0);
const uint32_t YellowOverBlack = Rgb(160, 160, 0);
const uint32_t OrangeOverBlack = Rgb(160, 80, 0);

// Few figures that never breed, bomb or restart: the panel stays readable.
const std::vector<std::pair<std::string, std::string>> CalmArena = {
    {"StartPlayers", "2"}, {"PlayerSpawn", "0"}, {"BombSpawn", "0"}, {"DoRestart", "0"}};

struct PanelPlace {
    int x, y, width, height;  // screen pixels
};

// Where the panel starts on a window whose client area is the whole screen.
PanelPlace StartingPanel(HWND window, int skinCount) {
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    int width = skinCount * 68 + 80;
    return PanelPlace{origin.x + client.right - width - 20, origin.y + client.bottom - 116, width,
                      96};
}

// Shots of the panel and a one-pixel ring around it, spread over a few seconds
// while the panel rests at its starting place: figures walking under it cover
// a pixel in some of them, never in all.
std::vector<Screenshot> PanelShots(const PanelPlace& panel, int count) {
    std::vector<Screenshot> shots;
    for (int i = 0; i < count; ++i) {
        if (i) Pause(0.4);
        shots.push_back(CaptureScreen(panel.x - 1, panel.y - 1, panel.width + 2, panel.height + 2));
    }
    return shots;
}

// Panel-relative pixel reads over all shots.
struct PanelView {
    PanelPlace place;
    std::vector<Screenshot> shots;

    uint32_t At(size_t shot, int x, int y) const {
        return shots[shot].At(place.x + x, place.y + y);
    }
    bool InSomeShot(int x, int y, const std::function<bool(uint32_t)>& test) const {
        for (size_t s = 0; s < shots.size(); ++s)
            if (test(At(s, x, y))) return true;
        return false;
    }
    // A figure walking under the panel changes a pixel for a few shots at most.
    bool InMostShots(int x, int y, const std::function<bool(uint32_t)>& test) const {
        size_t hits = 0;
        for (size_t s = 0; s < shots.size(); ++s) hits += test(At(s, x, y));
        return 2 * hits > shots.size();
    }
    // Share of the rectangle [x0, x1) x [y0, y1) whose pixels show `colour` in some shot.
    double ShareShowing(int x0, int y0, int x1, int y1, uint32_t colour) const {
        int hits = 0, total = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++total)
                hits += InSomeShot(x, y, [&](uint32_t p) { return Near(p, colour); });
        return total ? static_cast<double>(hits) / total : 0;
    }
    int PixelsNear(int x0, int y0, int x1, int y1, uint32_t colour) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += Near(At(0, x, y), colour, 3);
        return count;
    }
};

// A blended channel of the panel over the black arena.
uint32_t OverBlack(uint32_t colour) {
    auto channel = [&](int shift) { return ((colour >> shift) & 0xFF) * 160 / 255; };
    return (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// The expected picture of `icons` skin icons drawn in order onto the dark
// grey panel, each `step` pixels right of the one before, magenta transparent,
// as it reaches the screen over black. Read from the saver's own player sheet.
Screenshot ExpectedIcons(const std::vector<int>& skins, int step) {
    static const Screenshot sheet = BitmapPixels(IDB_PLAYER_SHEET);
    Screenshot expected;
    expected.width = step * (static_cast<int>(skins.size()) - 1) + 23;
    expected.height = 23;
    expected.pixels.assign(static_cast<size_t>(expected.width) * 23, Rgb(64, 64, 64));
    for (size_t k = 0; k < skins.size(); ++k)
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 23; ++x) {
                uint32_t pixel = sheet.At(x, skins[k] * 24 + y);
                if (pixel != Rgb(255, 0, 255))
                    expected.pixels[y * expected.width + step * static_cast<int>(k) + x] = pixel;
            }
    for (uint32_t& pixel : expected.pixels) pixel = OverBlack(pixel);
    return expected;
}

// Share of `expected` that the panel shows at (x, y), in its best shot.
double MatchAt(const PanelView& panel, int x, int y, const Screenshot& expected) {
    int best = 0;
    for (size_t s = 0; s < panel.shots.size(); ++s) {
        int matches = 0;
        for (int ey = 0; ey < expected.height; ++ey)
            for (int ex = 0; ex < expected.width; ++ex)
                matches += Near(panel.At(s, x + ex, y + ey), expected.At(ex, ey));
        best = std::max(best, matches);
    }
    return static_cast<double>(best) / expected.pixels.size();
}

// How far the ink of `text` reaches past the last pixel of its extent when
// drawn right-aligned in the saver's status font: -1 for a glyph with a gap
// on its right, +1 for one that overhangs.
int InkOverhang(const char* text, int weight) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 400;
    info.bmiHeader.biHeight = -40;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    MemoryDC memory(nullptr);
    GdiObject<HBITMAP> bitmap(
        CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    GdiObject<HFONT> font(CreateFontA(14, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, nullptr));
    Selection drawnOn(memory.get(), bitmap.get());
    Selection inFont(memory.get(), font.get());
    SetBkMode(memory.get(), TRANSPARENT);
    SetTextColor(memory.get(), RGB(255, 255, 255));
    SetTextAlign(memory.get(), TA_RIGHT | TA_BOTTOM);
    TextOutA(memory.get(), 300, 30, text, lstrlenA(text));
    GdiFlush();
    int rightmost = -1;
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x)
            if (pixels[y * 400 + x] & 0xFFFFFF) rightmost = std::max(rightmost, x);
    return rightmost - 299;
}

class FullScreenSaver : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearAddressLog();
        SetCursorPos(CursorStart.x, CursorStart.y);
    }
    void TearDown() override { RemoveSettingsFile(); }

    void Start(const std::vector<std::pair<std::string, std::string>>& settings) {
        if (settings.empty())
            RemoveSettingsFile();
        else
            WriteSettingsFile(settings);
        ASSERT_TRUE(StartSaver("/s", &saver));
        ASSERT_NE(WaitForSaverWindow(&saver, 30), nullptr) << "no saver window";
        WaitForFirstFrames(saver);
    }

    const POINT CursorStart{512, 384};
    SaverProcess saver;
};

TEST_F(FullScreenSaver, CoversTheDisplayWithThePanelAtItsStartingPlace) {
    Start({});
    RECT frame;
    GetWindowRect(saver.window, &frame);
    EXPECT_EQ(frame.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
    EXPECT_EQ(frame.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
    EXPECT_EQ(frame.right - frame.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(frame.bottom - frame.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    EXPECT_TRUE(GetWindowLongA(saver.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    char title[64] = "";
    GetWindowTextA(saver.window, title, sizeof title);
    EXPECT_STREQ(title, "Screen Saver");

    // Default skins 0, 3 and 6: a 284 x 96 panel 20 pixels in from the corner.
    PanelView panel{StartingPanel(saver.window, 3), {}};
    panel.shots = PanelShots(panel.place, 6);
    const int w = panel.place.width, h = panel.place.height;
    EXPECT_EQ(w, 284);
    // Among the default 147 figures one may stand on an edge for all shots.
    const double Visible = 0.75;
    // The white outline runs exactly along the panel's edges ...
    EXPECT_GT(panel.ShareShowing(0, 0, w, 1, WhiteOverBlack), Visible);
    EXPECT_GT(panel.ShareShowing(0, h - 1, w, h, WhiteOverBlack), Visible);
    EXPECT_GT(panel.ShareShowing(0, 0, 1, h, WhiteOverBlack), Visible);
    EXPECT_GT(panel.ShareShowing(w - 1, 0, w, h, WhiteOverBlack), Visible);
    // ... with the black arena right outside it ...
    EXPECT_GT(panel.ShareShowing(-1, -1, w + 1, 0, Black), Visible);
    EXPECT_GT(panel.ShareShowing(-1, h, w + 1, h + 1, Black), Visible);
    EXPECT_GT(panel.ShareShowing(-1, 0, 0, h, Black), Visible);
    EXPECT_GT(panel.ShareShowing(w, 0, w + 1, h, Black), Visible);
    // ... and the blended dark grey inside, left of the right-aligned status lines.
    EXPECT_GT(panel.ShareShowing(2, 36, 40, h - 2, PanelOverBlack), Visible);
}

TEST_F(FullScreenSaver, FiguresAppearOnTheArenaAndMove) {
    Start({});
    Screenshot first = CaptureWholeScreen();
    Pause(0.5);
    Screenshot second = CaptureWholeScreen();
    PanelPlace panel = StartingPanel(saver.window, 3);
    auto outsidePanel = [&](int x, int y) {
        return x < panel.x || x >= panel.x + panel.width || y < panel.y ||
               y >= panel.y + panel.height;
    };
    int drawn = 0, changed = 0;
    for (int y = first.top; y < first.top + first.height; ++y)
        for (int x = first.left; x < first.left + first.width; ++x) {
            if (!outsidePanel(x, y)) continue;
            drawn += first.At(x, y) != Black;
            changed += first.At(x, y) != second.At(x, y);
        }
    // The default population of a 1024 x 768 screen is 147 figures of 23 x 23.
    EXPECT_GT(drawn, 147 * 50);
    EXPECT_GT(changed, 1000);
}

struct LayoutCase {
    const char* name;
    const char* skinSelect;
    std::vector<int> skins;
};

class PanelLayout : public FullScreenSaver, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PanelLayout, PlacesIconsCountsEmblemTotalsAndStatusLines) {
    const LayoutCase& layout = GetParam();
    auto settings = CalmArena;
    if (layout.skinSelect) settings.push_back({"SkinSelect", layout.skinSelect});
    Start(settings);
    const int n = static_cast<int>(layout.skins.size());
    PanelView panel{StartingPanel(saver.window, n), {}};
    // Shots over some six seconds: one of the two figures may rest under a
    // plain stretch of the panel for a few of them.
    panel.shots = PanelShots(panel.place, 14);
    const int w = panel.place.width, h = panel.place.height;
    ASSERT_EQ(w, n * 68 + 80);
    EXPECT_GT(panel.ShareShowing(0, 0, w, 1, WhiteOverBlack), 0.95);
    EXPECT_GT(panel.ShareShowing(w - 1, 0, w, h, WhiteOverBlack), 0.95);
    EXPECT_GT(panel.ShareShowing(w, 0, w + 1, h, Black), 0.9);

    auto brightText = [](uint32_t p) {
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return r > 80 && g == r && b == r;  // white text, blended
    };
    auto textPixels = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += panel.InMostShots(x, y, brightText);
        return count;
    };

    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE("skin block " + std::to_string(k));
        const int bx = 32 + 64 * k;
        EXPECT_GT(MatchAt(panel, bx - 26, 8, ExpectedIcons({layout.skins[k]}, 0)), 0.97) << "icon";
        EXPECT_GT(textPixels(bx, 6, bx + 12, 20), 4) << "living count";
        EXPECT_GT(textPixels(bx, 21, bx + 12, 34), 4) << "death count";
        // Between this block's numbers and the next icon the panel is plain.
        EXPECT_GT(panel.ShareShowing(bx + 22, 8, bx + 37, 31, PanelOverBlack), 0.97);
    }
    // The emblem: every enabled skin's icon again, each 4 pixels right of the
    // one before, the last on top.
    const int emblemX = n * 64 + 6;
    EXPECT_GT(MatchAt(panel, emblemX, 8, ExpectedIcons(layout.skins, 4)), 0.97) << "emblem";
    EXPECT_GT(panel.ShareShowing(emblemX - 6, 8, emblemX - 1, 31, PanelOverBlack), 0.97);
    const int totalsX = n * 68 + 32;
    EXPECT_GT(textPixels(totalsX, 6, totalsX + 12, 20), 4) << "total living";
    EXPECT_GT(textPixels(totalsX, 21, totalsX + 12, 34), 4) << "total deaths";
    EXPECT_GT(panel.ShareShowing(totalsX + 24, 6, w - 2, 34, PanelOverBlack), 0.97);

    // Five status lines with their bottoms at 46, 58, 70, 82 and 94, each
    // ending 4 pixels left of the panel's right edge: the last pixel of the
    // text is w - 5, where the ink of the last glyph may stop short or overhang.
    struct LineEnd {
        int bottom;
        const char* lastSegment;  // null: digits that change with the time
        int weight;
    };
    for (const LineEnd& line :
         {LineEnd{46, "to play zorbek online!", FW_NORMAL},
          LineEnd{58, "to donate this project!", FW_NORMAL}, LineEnd{70, nullptr, FW_BOLD},
          LineEnd{82, GameSiteAddress, FW_BOLD}, LineEnd{94, nullptr, FW_BOLD}}) {
        SCOPED_TRACE("status line ending at " + std::to_string(line.bottom));
        const int bottom = line.bottom;
        int rightmost = w;
        for (size_t s = 0; s < panel.shots.size(); ++s) {
            int shotRightmost = -1;
            for (int y = bottom - 12; y < bottom; ++y)
                for (int x = 1; x < w - 1; ++x)
                    if (!Near(panel.At(s, x, y), PanelOverBlack, 6))
                        shotRightmost = std::max(shotRightmost, x);
            rightmost = std::min(rightmost, shotRightmost);
        }
        if (line.lastSegment) {
            EXPECT_EQ(rightmost, w - 5 + InkOverhang(line.lastSegment, line.weight));
        } else {
            EXPECT_GE(rightmost, w - 8);
            EXPECT_LE(rightmost, w - 4);
        }
        EXPECT_GT(panel.ShareShowing(w - 3, bottom - 12, w - 1, bottom, PanelOverBlack), 0.99);
        EXPECT_GT(panel.ShareShowing(1, bottom - 12, 30, bottom, PanelOverBlack), 0.97)
            << "lines are right-aligned";
    }
    EXPECT_GT(panel.PixelsNear(1, 34, w - 1, 46, GreenOverBlack), 10) << "line 1";
    EXPECT_GT(panel.PixelsNear(1, 34, w - 1, 46, YellowOverBlack), 10) << "SPACE";
    EXPECT_GT(panel.PixelsNear(1, 46, w - 1, 58, YellowOverBlack), 3) << "D";
    EXPECT_GT(panel.PixelsNear(1, 70, w - 1, 82, OrangeOverBlack), 10) << "line 4 label";
    EXPECT_GT(panel.PixelsNear(1, 70, w - 1, 82, WhiteOverBlack), 10) << "line 4 address";
}

INSTANTIATE_TEST_SUITE_P(
    Skins, PanelLayout,
    ::testing::Values(LayoutCase{"DefaultSkins", nullptr, {0, 3, 6}},
                      LayoutCase{"NineSkins", "511", {0, 1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

struct EndingKey {
    const char* name;
    WORD key;
    const char* address;  // null: nothing is opened
};

class EndingKeys : public FullScreenSaver, public ::testing::WithParamInterface<EndingKey> {};

TEST_P(EndingKeys, OpenTheirAddressAndEndTheSaver) {
    const EndingKey& ending = GetParam();
    Start(CalmArena);
    PressKey(ending.key);
    EXPECT_TRUE(saver.WaitForExit(20)) << "the saver goes on";
    std::vector<std::string> opened = WaitForAddressLog(1, ending.address ? 20 : 3);
    if (ending.address)
        EXPECT_EQ(opened, std::vector<std::string>{ending.address});
    else
        EXPECT_TRUE(opened.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EndingKeys,
    ::testing::Values(EndingKey{"Space", VK_SPACE, GameSiteAddress},
                      EndingKey{"D", 'D', ProjectPageAddress}, EndingKey{"Q", 'Q', nullptr},
                      EndingKey{"Escape", VK_ESCAPE, nullptr}, EndingKey{"F10", VK_F10, nullptr}),
    [](const ::testing::TestParamInfo<EndingKey>& info) { return std::string(info.param.name); });

// Share of the figure pixels of `after` that lie within 24 pixels of a figure
// pixel of `before`, outside the panel: near 1 while figures walk, small once
// the arena has been filled afresh.
double ShareNearEarlierFigures(const Screenshot& before, const Screenshot& after,
                               const PanelPlace& panel) {
    const int cell = 8, reach = 3;
    const int cols = before.width / cell + 1, rows = before.height / cell + 1;
    auto figure = [&](const Screenshot& shot, int x, int y) {
        bool inPanel = x >= panel.x - 1 && x <= panel.x + panel.width && y >= panel.y - 1 &&
                       y <= panel.y + panel.height;
        return !inPanel && shot.At(x, y) != Black;
    };
    std::vector<char> occupied(static_cast<size_t>(cols) * rows, 0);
    for (int y = before.top; y < before.top + before.height; ++y)
        for (int x = before.left; x < before.left + before.width; ++x)
            if (figure(before, x, y))
                occupied[((y - before.top) / cell) * cols + (x - before.left) / cell] = 1;
    int nearCount = 0, total = 0;
    for (int y = after.top; y < after.top + after.height; ++y)
        for (int x = after.left; x < after.left + after.width; ++x) {
            if (!figure(after, x, y)) continue;
            ++total;
            int cx = (x - after.left) / cell, cy = (y - after.top) / cell;
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    int nx = cx + dx, ny = cy + dy;
                    found =
                        nx >= 0 && ny >= 0 && nx < cols && ny < rows && occupied[ny * cols + nx];
                }
            nearCount += found;
        }
    return total ? static_cast<double>(nearCount) / total : 1;
}

TEST_F(FullScreenSaver, NStartsTheArenaAfreshAndGoesOn) {
    auto settings = CalmArena;
    settings[0].second = "20";
    Start(settings);
    PanelPlace panel = StartingPanel(saver.window, 3);

    Screenshot before = CaptureWholeScreen();
    Pause(0.3);
    Screenshot walked = CaptureWholeScreen();
    EXPECT_GT(ShareNearEarlierFigures(before, walked, panel), 0.9) << "figures walk on";

    PressKey('N');
    Pause(0.3);
    Screenshot afresh = CaptureWholeScreen();
    EXPECT_LT(ShareNearEarlierFigures(walked, afresh, panel), 0.5) << "no new arena";
    Pause(1.0);
    EXPECT_TRUE(saver.Running());
    EXPECT_TRUE(IsWindowVisible(saver.window));
    EXPECT_TRUE(ReadAddressLog().empty());
}

TEST_F(FullScreenSaver, MouseMovesOfFourPixelsAreIgnoredAndLongerOnesEnd) {
    Start(CalmArena);
    for (POINT offset : {POINT{2, 2}, POINT{0, -4}, POINT{-3, 1}, POINT{4, 0}}) {
        SetCursorPos(CursorStart.x + offset.x, CursorStart.y + offset.y);
        Pause(0.7);
        EXPECT_TRUE(saver.Running()) << "ended on a move of " << offset.x << ", " << offset.y;
    }
    SetCursorPos(CursorStart.x + 3, CursorStart.y + 2);
    EXPECT_TRUE(saver.WaitForExit(20)) << "a move of 5 pixels did not end the saver";
}

TEST_F(FullScreenSaver, MouseClickEndsTheSaver) {
    Start(CalmArena);
    INPUT click[2]{};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, click, sizeof click[0]);
    EXPECT_TRUE(saver.WaitForExit(20));
}

// A window over the saver's shows there until it goes; then the saver's
// picture must be back, the arena having moved on meanwhile. Windows hands the
// saver the uncovered part as a paint's update region, filled with the last
// frame composed again; Wine 8 paints the covered part into the window's
// surface all along and the X server shows it from there. What was covered:
// the left of the resting panel (its icons, the counts of figures that never
// die and the starts of the status lines, none of it changing with the time)
// and the arena beside and above it.
TEST_F(FullScreenSaver, PaintsAgainWhereAnotherWindowCoveredIt) {
    auto settings = CalmArena;
    settings.push_back({"WallSpawn", "0"});
    Start(settings);
    const PanelPlace panel = StartingPanel(saver.window, 3);
    const RECT part{panel.x - 40, panel.y - 40, panel.x + 140, panel.y + panel.height + 10};
    const int width = part.right - part.left, height = part.bottom - part.top;
    const Screenshot before = CaptureScreen(part.left, part.top, width, height);

    // Solid, topmost over the topmost saver, and never active: the saver
    // ends when it loses activation.
    const COLORREF CoverColour = RGB(13, 251, 7);  // in no sheet, nor blended from one
    const uint32_t CoverPixel =
        Rgb(GetRValue(CoverColour), GetGValue(CoverColour), GetBValue(CoverColour));
    WNDCLASSA coverClass{};
    coverClass.lpfnWndProc = DefWindowProcA;
    coverClass.hInstance = GetModuleHandleA(nullptr);
    coverClass.hbrBackground = CreateSolidBrush(CoverColour);  // the class's own
    coverClass.lpszClassName = "ZorbekTestCover";
    ASSERT_NE(RegisterClassA(&coverClass), 0);
    HWND cover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                                 coverClass.lpszClassName, "", WS_POPUP, part.left, part.top, width,
                                 height, nullptr, nullptr, coverClass.hInstance, nullptr);
    ASSERT_NE(cover, nullptr);
    SetWindowPos(cover, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Pause(1.0);  // some fifty frames go by underneath
    const Screenshot covered = CaptureScreen(part.left, part.top, width, height);
    DestroyWindow(cover);
    UnregisterClassA(coverClass.lpszClassName, coverClass.hInstance);
    EXPECT_EQ(std::count(covered.pixels.begin(), covered.pixels.end(), CoverPixel),
              static_cast<std::ptrdiff_t>(covered.pixels.size()))
        << "the cover is not over the saver";

    Pause(0.5);
    ASSERT_TRUE(saver.Running()) << "the cover ended the saver";
    const Screenshot after = CaptureScreen(part.left, part.top, width, height);
    EXPECT_EQ(std::count(after.pixels.begin(), after.pixels.end(), CoverPixel), 0)
        << "the cover's colour is left";
    int changed = 0;
    for (size_t i = 0; i < after.pixels.size(); ++i) changed += after.pixels[i] != before.pixels[i];
    // The two figures, where each was and where it is now, and nothing else.
    const int FigureSize = 23;
    const int FiguresFootprint = 2 * 2 * FigureSize * FigureSize;
    EXPECT_LT(changed, FiguresFootprint) << "pixels unlike those before the cover";
}

BOOL CALLBACK CheckMonitorCovered(HMONITOR, HDC, LPRECT monitor, LPARAM parameter) {
    const RECT* window = reinterpret_cast<const RECT*>(parameter);
    EXPECT_LE(window->left, monitor->left);
    EXPECT_LE(window->top, monitor->top);
    EXPECT_GE(window->right, monitor->right);
    EXPECT_GE(window->bottom, monitor->bottom);
    return TRUE;
}

TEST_F(FullScreenSaver, CoversEveryMonitor) {
    if (GetSystemMetrics(SM_CMONITORS) < 2) GTEST_SKIP() << "the test display has one monitor";
    Start(CalmArena);
    RECT frame;
    GetWindowRect(saver.window, &frame);
    EnumDisplayMonitors(nullptr, nullptr, CheckMonitorCovered, reinterpret_cast<LPARAM>(&frame));
}

}  // namespace
