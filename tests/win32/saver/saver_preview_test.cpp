// The Display Properties preview: the real saver as a child of a window of
// ours, and its picture drawn by the saver's own code hosted in this process
// (Wine does not show a child's drawing from another process).
#include <gtest/gtest.h>

#include <string>

#include "render/win32/drawing_assets.h"
#include "resources/win32/resource_ids.h"
#include "saver_driver.h"
#include "shell/win32/host_library.h"

namespace {

// Tests the preview in two ways. PreviewProcess starts the saver as a process of its own on a
// window of ours and checks the child's place, style, title and lifetime. HostedPreview creates
// the preview window inside this process and compares the captured screen, pixel by pixel, with
// the bitmap resource. Both get their parent window from CreateParent and end the preview by
// destroying that parent, so the clean-up is itself under test.
const char ParentClass[] = "ZorbekPreviewParent";

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A plain window of ours with a client area of the given size, as the
// Display Properties dialog offers its little monitor.
HWND CreateParent(int width, int height) {
    WNDCLASSA parentClass{};
    parentClass.lpfnWndProc = ParentProc;
    parentClass.hInstance = GetModuleHandleA(nullptr);
    // White differs from the black surround the pixel test expects, so any part of the client area
    // the preview leaves uncovered counts as wrong.
    parentClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    parentClass.lpszClassName = ParentClass;
    // The class stays registered until the process ends. A later call fails here, and the first
    // registration goes on serving.
    RegisterClassA(&parentClass);
    RECT frame{0, 0, width, height};
    // Grows the rectangle outwards from the client area, so left and top turn negative. With a
    // one-pixel border 152 x 112 becomes -1, -1, 153, 113, and the window is created 154 x 114.
    AdjustWindowRect(&frame, WS_POPUP | WS_BORDER, FALSE);
    HWND parent = CreateWindowExA(0, ParentClass, "Preview parent", WS_POPUP | WS_BORDER, 100, 100,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(parent, SW_SHOWNORMAL);
    Pause(0.2);
    return parent;
}

// Gives null both when the time runs out and when the saver ends early, so callers must check the
// result before using it.
HWND WaitForChild(HWND parent, const SaverProcess& saver) {
    HWND child = nullptr;
    WaitUntil(
        [&] {
            child = FindWindowExA(parent, nullptr, "WindowsScreenSaverClass", nullptr);
            return child || !saver.Running();
        },
        30);
    return child;
}

TEST(PreviewProcess, FillsTheParentAndEndsWithIt) {
    HWND parent = CreateParent(152, 112);
    SaverProcess saver;
    ASSERT_TRUE(StartSaver("/p " + std::to_string(reinterpret_cast<uintptr_t>(parent)), &saver));
    HWND child = WaitForChild(parent, saver);
    ASSERT_NE(child, nullptr) << "no preview window in the parent";
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 152);
    EXPECT_EQ(client.bottom, 112);
    RECT inParent;
    GetWindowRect(child, &inParent);
    // A null source window means screen coordinates, and the RECT is passed as its two corner
    // points. A child lying on the parent's client origin comes out at 0, 0.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&inParent), 2);
    EXPECT_EQ(inParent.left, 0);
    EXPECT_EQ(inParent.top, 0);
    EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_CHILD);
    char title[32] = "";
    GetWindowTextA(child, title, sizeof title);
    EXPECT_STREQ(title, "Preview");
    // No timer runs in the preview, and no full-screen window appears.
    Pause(1.0);
    EXPECT_TRUE(saver.Running());
    // FindWindowA looks at top-level windows only, so the preview child, though of the same class,
    // cannot match.
    EXPECT_EQ(FindWindowA("WindowsScreenSaverClass", "Screen Saver"), nullptr);

    DestroyWindow(parent);
    EXPECT_TRUE(saver.WaitForExit(20)) << "the preview outlives its parent";
}

// A window size and where the 150 x 110 picture must land: half the difference each way, cut to a
// whole pixel. 153 - 150 leaves 3, so 1 goes to the left and 2 to the right; 100 - 150 gives -25,
// and the window clips the picture's edges.
struct PreviewCase {
    const char* name;
    int width, height;
    int pictureX, pictureY;  // top-left corner of the picture in the window
};

class HostedPreview : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(HostedPreview, ShowsThePictureCentredOnBlackAndNeverChanges) {
    const PreviewCase& c = GetParam();
    hMainInstance = GetModuleHandleA(nullptr);
    HWND parent = CreateParent(c.width, c.height);
    HWND preview = CreatePreviewWindow(parent);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(fChildPreview);
    UpdateWindow(preview);
    Pause(0.5);
    EXPECT_EQ(DrawingAssets.previewWidth, 150);
    EXPECT_EQ(DrawingAssets.previewHeight, 110);

    const Screenshot picture = BitmapPixels(IDB_PREVIEW_PICTURE);
    ASSERT_EQ(picture.width, 150);
    POINT origin{0, 0};
    ClientToScreen(preview, &origin);
    auto shoot = [&] { return CaptureScreen(origin.x, origin.y, c.width, c.height); };
    const Screenshot first = shoot();
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // Negative offsets work too: at -25, -5 the window's pixel (0, 0) must show the
            // picture's pixel (25, 5).
            int px = x - c.pictureX, py = y - c.pictureY;
            bool onPicture = px >= 0 && py >= 0 && px < picture.width && py < picture.height;
            uint32_t expected = onPicture ? picture.At(px, py) : 0;
            uint32_t seen = first.At(origin.x + x, origin.y + y);
            // The counter moves only on a mismatch, so every wrong pixel is counted but only the
            // first five are printed.
            if (seen != expected && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << seen
                              << ", expected " << expected;
        }
    EXPECT_EQ(wrong, 0);

    Pause(1.0);
    EXPECT_TRUE(shoot().pixels == first.pixels) << "the preview changed over time";

    DestroyWindow(parent);
    Pause(0.1);  // takes the library's quit message off our queue
    EXPECT_EQ(DrawingAssets.PreviewPicture, nullptr) << "assets outlive the window";
}

INSTANTIATE_TEST_SUITE_P(Sizes, HostedPreview,
                         ::testing::Values(PreviewCase{"DisplayProperties", 152, 112, 1, 1},
                                           PreviewCase{"OddSurplusRightAndBottom", 153, 113, 1, 1},
                                           PreviewCase{"SmallerThanThePicture", 100, 100, -25, -5}),
                         [](const ::testing::TestParamInfo<PreviewCase>& info) {
                             // GoogleTest builds the test's name from this, so the names must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
