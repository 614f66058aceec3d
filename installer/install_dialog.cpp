/*
 * Runs the installer's options dialog, from its starting state to the choices it leaves behind.
 * WM_INITDIALOG creates the title font and ticks both boxes; OK or Cancel ends the dialog with the
 * button's id as its result. WM_DESTROY then copies the boxes into SetAsDefault and VisitSite, so
 * the caller can read them once the dialog has returned.
 */
#include "installer.h"
#include "resource.h"

// Owned here from WM_INITDIALOG to WM_DESTROY, since WM_SETFONT leaves the font with the sender.
static HFONT TitleFont;

static void InitInstallDialog(HWND window) {
    TitleFont =
        CreateFontA(16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, nullptr);
    SendDlgItemMessageA(window, IDC_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(TitleFont), TRUE);
    SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(SmallIcon));
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(BigIcon));
    SendDlgItemMessageA(window, IDC_SET_AS_DEFAULT, BM_SETCHECK, BST_CHECKED, 0);
    SendDlgItemMessageA(window, IDC_VISIT_SITE, BM_SETCHECK, BST_CHECKED, 0);
}

// The options are taken as the window goes away, on every way out; the flow
// acts on them only after Install.
static void StoreOptions(HWND window) {
    // WM_DESTROY reaches the dialog before its child controls are destroyed, so the boxes can
    // still be read.
    SetAsDefault =
        SendDlgItemMessageA(window, IDC_SET_AS_DEFAULT, BM_GETCHECK, 0, 0) == BST_CHECKED;
    VisitSite = SendDlgItemMessageA(window, IDC_VISIT_SITE, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (TitleFont) {
        DeleteObject(TitleFont);
        TitleFont = nullptr;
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
