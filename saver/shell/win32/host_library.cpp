// Our screen-saver host library: the saver window class, its class procedure,
// the default processing that ends a full-screen saver on input, the three
// modes and the message loop.
#include "shell/win32/host_library.h"

#include "resources/win32/resource_ids.h"
#include "shell/portable/command_line.h"
#include "shell/portable/ending_input.h"

// Connects process start to the message loop: RunScreenSaver picks a mode, the full-screen and
// preview modes create a window of one shared class, and RunMessageLoop runs until that window is
// destroyed. SaverClassProc sees each message first and passes most on to ScreenSaverProc. In full
// screen, DefScreenSaverProc turns input into a posted WM_CLOSE, which leads to WM_DESTROY and the
// quit message. hMainInstance must be set before RunScreenSaver is called, since classes, icon and
// dialog are looked up through it.
HINSTANCE hMainInstance = nullptr;
// Set before the window is created, because WM_CREATE arrives inside CreateWindowExA and already
// reads it.
BOOL fChildPreview = FALSE;

namespace {

const char SaverClassName[] = "WindowsScreenSaverClass";
constexpr int ClassIconId = 100;

POINT CursorAtStart;  // screen position recorded when the window is created

bool IsQuietSystemCommand(WPARAM command) {
    // The system uses the low four bits of a WM_SYSCOMMAND parameter itself, so they are masked
    // off before comparing: 0xF142 still matches SC_SCREENSAVE, 0xF140.
    switch (command & 0xFFF0) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_SCREENSAVE:
            return true;
        default:
            return false;
    }
}

// Waking up counts as well as going to sleep, so a saver that missed the suspend event still ends
// on resume.
bool IsEndingPowerEvent(WPARAM event) {
    return event == PBT_APMSUSPEND || event == PBT_APMQUERYSUSPEND ||
           event == PBT_APMRESUMESUSPEND || event == PBT_APMRESUMEAUTOMATIC;
}

LRESULT CALLBACK SaverClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            GetCursorPos(&CursorAtStart);
            if (!fChildPreview) SetCursor(nullptr);
            break;
        case WM_PAINT:
            if (!fChildPreview) SetCursor(nullptr);
            break;
        case WM_DESTROY:
            // The quit message is only queued here, so ScreenSaverProc below still gets WM_DESTROY
            // and can clean up before the loop ends.
            PostQuitMessage(0);
            break;
        case WM_TIMER:
            Sleep(0);  // lets other programs of the same priority run between ticks
            break;
        case WM_SETTEXT:
            // Swallowed, so the window keeps the title it was created with.
            return FALSE;
        case WM_HELP:
        case WM_CONTEXTMENU:
            if (fChildPreview) {
                // The preview is a child in another window, so help requests go to that parent.
                PostMessageA(GetParent(window), message, wParam, lParam);
                return 0;
            }
            break;
        case WM_SYSCOMMAND:
            // In full screen this keeps window switching and a further saver start from reaching
            // the default processing.
            if (!fChildPreview && IsQuietSystemCommand(wParam)) return FALSE;
            break;
        default:
            break;
    }
    return ScreenSaverProc(window, message, wParam, lParam);
}

bool RegisterSaverClass() {
    WNDCLASSA saverClass{};
    // A DC of the window's own: each frame's GetDC and ReleaseDC of a shared
    // one cost Wine about 0.06 ms, a third of a point of a core at 50 frames
    // a second. Nothing is selected into it or left set on it.
    saverClass.style = CS_VREDRAW | CS_HREDRAW | CS_SAVEBITS | CS_DBLCLKS | CS_OWNDC;
    saverClass.lpfnWndProc = SaverClassProc;
    saverClass.hInstance = hMainInstance;
    saverClass.hIcon = LoadIconA(hMainInstance, MAKEINTRESOURCEA(ClassIconId));
    saverClass.hCursor = nullptr;
    saverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    saverClass.lpszClassName = SaverClassName;
    // A class left from an earlier call in this process serves as well as a new one.
    return RegisterClassA(&saverClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

int RunMessageLoop() {
    MSG message;
    // GetMessageA gives 0 for WM_QUIT and -1 on an error; comparing with > 0 ends the loop for
    // both.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

int RunFullScreen() {
    // A second start while one runs (the system may start us again) only
    // brings the running one to the front.
    HWND running = FindWindowA(SaverClassName, nullptr);
    // FindWindowA searches top-level windows only, so a running preview, being a child window,
    // does not block a full-screen start.
    if (running) {
        SetForegroundWindow(running);
        return 0;
    }
    fChildPreview = FALSE;
    if (!RegisterSaverClass()) return 1;
    RECT screen = FullScreenRect();
    HWND window =
        CreateWindowExA(WS_EX_TOPMOST, SaverClassName, "Screen Saver", WS_POPUP | WS_VISIBLE,
                        screen.left, screen.top, screen.right - screen.left,
                        screen.bottom - screen.top, nullptr, nullptr, hMainInstance, nullptr);
    if (!window) return 1;
    SetForegroundWindow(window);
    return RunMessageLoop();
}

int RunPreview(const SaverCommand& command) {
    HWND parent = reinterpret_cast<HWND>(static_cast<uintptr_t>(command.window));
    if (!command.hasWindow || !IsWindow(parent)) return 1;
    if (!CreatePreviewWindow(parent)) return 1;
    return RunMessageLoop();
}

int RunConfiguration(const SaverCommand& command) {
    HWND owner = nullptr;
    if (command.ownerGiven) {
        owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(command.window));
        // An owner that was asked for but is absent or no longer a window falls back to the
        // foreground window; with none asked for, the dialog has no owner.
        if (!command.hasWindow || !IsWindow(owner)) owner = GetForegroundWindow();
    }
    if (!RegisterDialogClasses(hMainInstance)) return 0;
    DialogBoxParamA(hMainInstance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), owner,
                    reinterpret_cast<DLGPROC>(ScreenSaverConfigureDialog), 0);
    return 0;
}

}  // namespace

// Spans all monitors. The origin can be negative: with a 1920-wide monitor left of an equal
// primary one, left is -1920, width 3840 and right 1920. Without usable virtual-screen metrics,
// the primary screen is taken.
RECT FullScreenRect() {
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0) {
        left = top = 0;
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
    }
    return RECT{left, top, left + width, top + height};
}

HWND CreatePreviewWindow(HWND parent) {
    fChildPreview = TRUE;
    if (!RegisterSaverClass()) return nullptr;
    RECT client;
    GetClientRect(parent, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    return CreateWindowExA(0, SaverClassName, "Preview", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                           client.bottom, parent, nullptr, hMainInstance, nullptr);
}

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A preview ignores ending input, and goes when its parent window is destroyed.
    if (fChildPreview) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // Posted rather than sent, so the window outlives the handling of the current message,
            // which still goes to DefWindowProcA.
            PostMessageA(window, WM_CLOSE, 0, 0);
            break;
        case WM_MOUSEMOVE: {
            POINT now;
            // Read in screen coordinates to match CursorAtStart; the message's own position is
            // relative to the client area. Windows can also send WM_MOUSEMOVE without real
            // movement, so the distance decides.
            GetCursorPos(&now);
            if (MouseMovedFarEnough(now.x - CursorAtStart.x, now.y - CursorAtStart.y))
                PostMessageA(window, WM_CLOSE, 0, 0);
            break;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) PostMessageA(window, WM_CLOSE, 0, 0);
            break;
        case WM_ACTIVATEAPP:
            if (!wParam) PostMessageA(window, WM_CLOSE, 0, 0);
            break;
        case WM_POWERBROADCAST:
            if (IsEndingPowerEvent(wParam)) PostMessageA(window, WM_CLOSE, 0, 0);
            break;
        case WM_SETCURSOR:
            SetCursor(nullptr);
            // TRUE ends the cursor processing here, before DefWindowProcA could set one again.
            return TRUE;
        case WM_CLOSE:
            // NT-family Windows asks for the password itself when the saver ends.
            DestroyWindow(window);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int RunScreenSaver(const char* commandLine) {
    SaverCommand command = ParseCommandLine(commandLine);
    switch (command.mode) {
        case SaverMode::FullScreen:
            return RunFullScreen();
        case SaverMode::Preview:
            return RunPreview(command);
        case SaverMode::Configure:
            return RunConfiguration(command);
        case SaverMode::ChangePassword:
            return 0;  // NT-family Windows keeps the password itself
        case SaverMode::Invalid:
        default:
            return 1;
    }
}
