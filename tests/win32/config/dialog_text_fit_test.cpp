// The settings dialog, its code and template hosted in-process, laid out at
// the screen's DPI (the session's display scaling, named on the command
// line): every text fits its control, measured with the control's own font,
// and the controls keep the template's order.
//
//   config_dialog_text_fit_test DPI [gtest flags]
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "dialog_text.h"
#include "wine_driver.h"
#include "shell/win32/host_library.h"

namespace {

int SessionDpi = 0;

// The template's ids in its order, the tab order.
const std::vector<int> TemplateIds = {-1,   1022, -1, -1,   1000, 1017, -1,   1004, 1019, -1,
                                      1003, 1016, -1, 1038, -1,   -1,   1013, -1,   1020, -1,
                                      1021, -1,   -1, -1,   -1,   1037, 1,    2,    1032, 1040};

TEST(ConfigDialogText, EveryTextFitsItsControl) {
    ASSERT_EQ(ScreenDpi(), SessionDpi) << "the session's display scaling did not take";
    hMainInstance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(RegisterDialogClasses(hMainInstance));
    HWND dialog = CreateDialogParamA(hMainInstance, MAKEINTRESOURCEA(2003), nullptr,
                                     reinterpret_cast<DLGPROC>(ScreenSaverConfigureDialog), 0);
    ASSERT_TRUE(dialog);
    const std::vector<TextRoom> controls = DialogControlTexts(dialog);
    EXPECT_EQ(ControlIds(controls), TemplateIds);
    for (const TextRoom& control : controls)
        EXPECT_LE(control.textWidth, control.room)
            << "\"" << control.text << "\" (id " << control.id << ") at " << SessionDpi
            << " DPI: needs " << control.unitsNeeded << " dialog units";
    DestroyWindow(dialog);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) return 2;
    SessionDpi = std::atoi(argv[1]);
    // As zorbek.scr declares in its manifest.
    SetProcessDPIAware();
    return RUN_ALL_TESTS();
}
