// The tests that change the display's size run on a Wine virtual desktop of
// their own, and so does every saver they start: Xvfb's screen has one fixed size.
#include <gtest/gtest.h>

#include "wine_driver.h"

namespace {
const char TestDesktop[] = "zorbek-resizable";
constexpr int DesktopWidth = 1024;
constexpr int DesktopHeight = 768;
}  // namespace

int main(int argc, char** argv) {
    if (!OnDesktop(TestDesktop))
        return RunSelfOnVirtualDesktop(TestDesktop, DesktopWidth, DesktopHeight);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
