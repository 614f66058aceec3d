// The settings dialog, its code and template hosted in-process, laid out at
// the screen's DPI (the session's display scaling, named on the command
// line): every text fits its control, measured with the control's own font,
// and the controls keep the template's order.
//
//   config_dialog_text_fit_test DPI [gtest flags]
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "dialog_text.h"
#include "dpi_session.h"
#include "shell/win32/host_library.h"
#include "wine_driver.h"

namespace {

// The template's ids in its order, the tab order.
const std::vector<int> TemplateIds = {-1,   1022, -1, -1,   1000, 1017, -1,   1004, 1019, -1,
                                      1003, 1016, -1, 1038, -1,   -1,   1013, -1,   1020, -1,
                                      1021, -1,   -1, -1,   -1,   1037, 1,    2,    1032, 1040};

TEST(ConfigDialogText, EveryTextFitsItsControl) {
    ASSERT_EQ(DisplayDpi(), SessionDpi) << "the session's display scaling did not take";
    hMainInstance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(RegisterDialogClasses(hMainInstance));
    HWND dialog = CreateDialogParamA(hMainInstance, MAKEINTRESOURCEA(2003), nullptr,
                                     reinterpret_cast<DLGPROC>(ScreenSaverConfigureDialog), 0);
    ASSERT_TRUE(dialog);
    const std::vector<TextRoom> controls = DialogControlTexts(dialog);
    EXPECT_EQ(ControlIds(controls), TemplateIds);
    EXPECT_EQ(TextsTooWide(controls), std::vector<std::string>{}) << "at " << SessionDpi << " DPI";

    // The skin list's nine rows in one column inside the list, none over
    // another, each as tall as its box's image and its icon; the boxes' images
    // larger than a box at the DPI, so that boxes keep apart and off the border.
    HWND list = GetDlgItem(dialog, 1022);
    RECT client;
    GetClientRect(list, &client);
    int boxWidth = 0, boxHeight = 0, iconWidth = 0, iconHeight = 0;
    ImageList_GetIconSize(
        reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_STATE, 0)),
        &boxWidth, &boxHeight);
    ImageList_GetIconSize(
        reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)),
        &iconWidth, &iconHeight);
    EXPECT_GT(boxHeight, MulDiv(13, SessionDpi, 96) + 1);
    EXPECT_GE(iconHeight, 23);
    RECT first{}, previous{};
    for (int item = 0; item < 9; ++item) {
        RECT row{LVIR_BOUNDS, 0, 0, 0};
        ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&row)));
        if (item == 0) first = row;
        EXPECT_EQ(row.left, first.left) << "item " << item << " in another column";
        EXPECT_LE(row.bottom, client.bottom) << "item " << item << " below the list";
        EXPECT_GE(row.bottom - row.top, std::max(boxHeight, iconHeight)) << "item " << item;
        if (item > 0) EXPECT_GE(row.top, previous.bottom) << "item " << item;
        previous = row;
    }
    DestroyWindow(dialog);
}

}  // namespace
