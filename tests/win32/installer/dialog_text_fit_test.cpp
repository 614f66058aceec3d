// The install dialog, its code and template hosted in-process, laid out at
// the screen's DPI (the session's display scaling, named on the command
// line): every text fits its control, measured with the control's own font,
// the title's font is larger than the others, the picture grows with the
// dialog, and the controls keep the template's order.
//
//   install_dialog_text_fit_test DPI [gtest flags]
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "dialog_text.h"
#include "dpi_session.h"
#include "installer.h"
#include "resource.h"
#include "wine_driver.h"

HICON BigIcon;
HICON SmallIcon;
BYTE SetAsDefault;
BYTE VisitSite;

namespace {

// The template's ids in its order, the tab order.
const std::vector<int> TemplateIds = {
    -1, IDC_TITLE, -1, -1, IDC_SET_AS_DEFAULT, IDC_VISIT_SITE, -1, IDOK, IDCANCEL};

int FontHeight(HWND control) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    LOGFONTA described{};
    if (!font || !GetObjectA(font, sizeof described, &described)) return 0;
    return std::abs(static_cast<int>(described.lfHeight));
}

TEST(InstallDialogText, EveryTextFitsItsControl) {
    ASSERT_EQ(DisplayDpi(), SessionDpi) << "the session's display scaling did not take";
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_INSTALL),
                                     nullptr, InstallDialogProc, 0);
    ASSERT_TRUE(dialog);
    const std::vector<TextRoom> controls = DialogControlTexts(dialog);
    EXPECT_EQ(ControlIds(controls), TemplateIds);
    EXPECT_EQ(TextsTooWide(controls), std::vector<std::string>{}) << "at " << SessionDpi << " DPI";

    // The body text's cell, as tall as the dialog font's.
    HWND body = GetWindow(GetDlgItem(dialog, IDC_TITLE), GW_HWNDNEXT);
    TEXTMETRICA bodyMetrics{};
    {
        HDC dc = GetDC(body);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(body, WM_GETFONT, 0, 0)));
        GetTextMetricsA(dc, &bodyMetrics);
        SelectObject(dc, old);
        ReleaseDC(body, dc);
    }
    EXPECT_EQ(FontHeight(GetDlgItem(dialog, IDC_TITLE)), MulDiv(16, SessionDpi, 96));
    EXPECT_GT(FontHeight(GetDlgItem(dialog, IDC_TITLE)), bodyMetrics.tmHeight)
        << "the title is not larger than the body text";

    // The picture at the largest whole scale that fits its place, which the
    // template gives in whole dialog units: to within one of them.
    HWND picture = GetWindow(dialog, GW_CHILD);
    RECT shown, place{5, 5, 5 + 54, 5 + 138}, unit{0, 0, 1, 1};
    GetClientRect(picture, &shown);
    MapDialogRect(dialog, &place);
    MapDialogRect(dialog, &unit);
    auto fits = [&](int scale) {
        return 81 * scale <= place.right - place.left + unit.right &&
               225 * scale <= place.bottom - place.top + unit.bottom;
    };
    int scale = 1;
    while (fits(scale + 1)) ++scale;
    EXPECT_EQ(shown.right, 81 * scale);
    EXPECT_EQ(shown.bottom, 225 * scale);
    DestroyWindow(dialog);
}

}  // namespace
