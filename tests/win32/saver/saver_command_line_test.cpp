// Command lines that end the process without a window: the ones the saver
// refuses, and the password change, which NT-family Windows does itself.
#include <gtest/gtest.h>

#include "saver_driver.h"

namespace {

struct WindowlessLine {
    const char* name;
    const char* arguments;
};

class WindowlessCommandLine : public ::testing::TestWithParam<WindowlessLine> {};

TEST_P(WindowlessCommandLine, EndsWithoutAWindow) {
    SaverProcess saver;
    ASSERT_TRUE(StartSaver(GetParam().arguments, &saver));
    EXPECT_EQ(WaitForSaverWindow(&saver, 20), nullptr);
    EXPECT_TRUE(saver.WaitForExit(20));
    EXPECT_EQ(FindWindowA("WindowsScreenSaverClass", nullptr), nullptr);
}

// 4 is never a window handle: handles are even and far above it.
INSTANTIATE_TEST_SUITE_P(Lines, WindowlessCommandLine,
                         ::testing::Values(WindowlessLine{"UnknownSwitch", "/x"},
                                           WindowlessLine{"Digits", "12"},
                                           WindowlessLine{"PreviewWithoutHandle", "/p"},
                                           WindowlessLine{"PreviewOfNoWindow", "/p 4"},
                                           WindowlessLine{"PreviewHandleTooLong", "/p 99999999999"},
                                           WindowlessLine{"PasswordChange", "/a 4"}),
                         [](const ::testing::TestParamInfo<WindowlessLine>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
