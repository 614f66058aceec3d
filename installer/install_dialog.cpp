#include "installer.h"
#include "render/win32/screen_dpi.h"
#include "resource.h"

static HFONT TitleFont;
static HBITMAP ScaledPicture;  // the picture when shown larger than the resource's

// The title's height at 96 DPI, larger than the 8-point body text.
static const int TitleHeightAt96Dpi = 16;

// The picture, pixel art, at the largest whole scale that fits its place in
// the template, which grows with the dialog's font; the place is in whole
// dialog units, so a picture may pass it by less than one.
static void ScalePicture(HWND window, HWND picture) {
    BITMAP shown{};
    HGDIOBJ resourceBitmap =
        reinterpret_cast<HGDIOBJ>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    if (!resourceBitmap || !GetObjectA(resourceBitmap, sizeof shown, &shown) ||
        shown.bmWidth <= 0 || shown.bmHeight <= 0)
        return;
    RECT place{0, 0, PICTURE_WIDTH, PICTURE_HEIGHT}, unit{0, 0, 1, 1};
    MapDialogRect(window, &place);
    MapDialogRect(window, &unit);
    int scale = 1;
    while (shown.bmWidth * (scale + 1) <= place.right + unit.right &&
           shown.bmHeight * (scale + 1) <= place.bottom + unit.bottom)
        ++scale;
    if (scale == 1) return;
    // Stretched by whole scales, each pixel becomes a square of them.
    ScaledPicture = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_INSTALLER_PICTURE), IMAGE_BITMAP,
                   shown.bmWidth * scale, shown.bmHeight * scale, 0));
    if (ScaledPicture)
        SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(ScaledPicture));
}

static void InitInstallDialog(HWND window) {
    TitleFont =
        CreateFontA(MulDiv(TitleHeightAt96Dpi, ScreenDpi(), BaseDpi), 0, 0, 0, FW_BOLD, FALSE,
                    FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, nullptr);
    SendDlgItemMessageA(window, IDC_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(TitleFont), TRUE);
    ScalePicture(window, GetWindow(window, GW_CHILD));
    SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(SmallIcon));
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(BigIcon));
    SendDlgItemMessageA(window, IDC_SET_AS_DEFAULT, BM_SETCHECK, BST_CHECKED, 0);
    SendDlgItemMessageA(window, IDC_VISIT_SITE, BM_SETCHECK, BST_CHECKED, 0);
}

// The options are taken as the window goes away, on every way out (the flow
// acts on them only after Install), and the dialog's font and picture freed.
static void StoreOptions(HWND window) {
    SetAsDefault =
        SendDlgItemMessageA(window, IDC_SET_AS_DEFAULT, BM_GETCHECK, 0, 0) == BST_CHECKED;
    VisitSite = SendDlgItemMessageA(window, IDC_VISIT_SITE, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (TitleFont) {
        DeleteObject(TitleFont);
        TitleFont = nullptr;
    }
    if (ScaledPicture) {
        DeleteObject(ScaledPicture);
        ScaledPicture = nullptr;
    }
}

static void PaintMinimised(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SendMessageA(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(window, &client);
    // The added 1 rounds an odd margin up: a 37-pixel client and a 32-pixel icon give (37 - 32 +
    // 1) / 2 = 3.
    int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, BigIcon);
    EndPaint(window, &paint);
}

INT_PTR CALLBACK InstallDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            InitInstallDialog(window);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(window, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            StoreOptions(window);
            return FALSE;
        case WM_PAINT:
            if (IsIconic(window)) PaintMinimised(window);
            return FALSE;
        case WM_QUERYDRAGICON:
            // One of the few messages whose result a dialog procedure returns directly, without
            // DWLP_MSGRESULT.
            return reinterpret_cast<INT_PTR>(BigIcon);
    }
    return FALSE;
}
