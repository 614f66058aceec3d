#include "shell/win32/hyperlink.h"

#include <shellapi.h>

namespace {
const COLORREF HoverColour = RGB(255, 0, 0);
const COLORREF LinkColour = RGB(0, 0, 255);
}  // namespace

void MakeHyperlink(HWND control, const char* text) {
    SetWindowTextA(control, text);
    // A non-zero user data marks the static as a link for the dialog's colour forwarding.
    SetWindowLongA(control, GWL_USERDATA, GetWindowLongA(control, GWL_WNDPROC));
    SetWindowLongA(control, GWL_WNDPROC, reinterpret_cast<LONG>(HyperlinkProc));
    // SS_NOTIFY makes the static take the mouse messages instead of passing them through.
    SetWindowLongA(control, GWL_STYLE, GetWindowLongA(control, GWL_STYLE) | WS_VISIBLE | SS_NOTIFY);
}

LRESULT CALLBACK HyperlinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR) {
        SetCursor(LoadCursorA(nullptr, IDC_HAND));
        return TRUE;
    }
    WNDPROC staticProc = reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_USERDATA));
    if (!staticProc) return 0;
    LRESULT result = CallWindowProcA(staticProc, window, message, wParam, lParam);

    // The hover state is the mouse capture: taken on the first move over the
    // link, released on the first move that ends outside it.
    bool hovered = GetCapture() == window;
    switch (message) {
        case WM_CTLCOLORSTATIC:
            SetTextColor(reinterpret_cast<HDC>(wParam), hovered ? HoverColour : LinkColour);
            break;
        case WM_MOUSEMOVE:
            if (!hovered) {
                SetCapture(window);
                InvalidateRect(window, nullptr, FALSE);
            } else {
                POINT pointer = {static_cast<short>(LOWORD(lParam)),
                                 static_cast<short>(HIWORD(lParam))};
                RECT client;
                GetClientRect(window, &client);
                if (!PtInRect(&client, pointer)) {
                    ReleaseCapture();
                    InvalidateRect(window, nullptr, FALSE);
                }
            }
            break;
        case WM_LBUTTONDOWN: {
            char address[256];
            GetWindowTextA(window, address, sizeof address);
            ShellExecuteA(GetParent(window), nullptr, address, nullptr, nullptr, SW_SHOWNORMAL);
            break;
        }
    }
    return result;
}
