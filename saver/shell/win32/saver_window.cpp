// The saver window's procedure: creation, the 20-millisecond tick, painting,
// the keys and destruction. Everything else goes to the library's default.
// ScreenSaverProc is the library's callback, so host_library.h declares it.
#include "shell/win32/host_library.h"

#include <shellapi.h>

#include "render/portable/addresses.h"
#include "render/portable/info_panel.h"
#include "render/win32/drawing_assets.h"
#include "render/win32/frame_renderer.h"
#include "render/win32/preview.h"
#include "shell/win32/settings_file.h"
#include "sim/clock.h"
#include "sim/geometry.h"
#include "sim/random.h"
#include "sim/tick.h"
#include "sim/world.h"

namespace {

constexpr UINT_PTR SaverTimerId = 0;
constexpr UINT TickMilliseconds = 20;
constexpr WPARAM KeyD = 'D';
constexpr WPARAM KeyN = 'N';

UINT_PTR SaverTimer = 0;  // non-zero while the timer runs
// The arena has started (on creation, on a new screen size) and its first
// frame is composed by the paint that the window's invalidation brings. Every
// tick composes and shows its own frame at once: asking for a paint instead
// took Wine eight more server calls a frame (3 against 11: the paint's
// request and message, its update region and validation, the cursor hidden
// again), about 7 % of the saver's time at 1920 x 1080.
bool FrameDue = false;

// Screen pixels a side of an arena pixel, from the window's creation on: the
// system's DPI changes only with a new sign-in.
int32_t DisplayScale = 1;

// The arena is the window in logical pixels, as the screen would be to a
// saver that Windows stretched.
void MeasureArenaOfWindow(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    MeasureArena(client.left / DisplayScale, client.top / DisplayScale, client.right / DisplayScale,
                 client.bottom / DisplayScale);
}

void CreateSaver(HWND window) {
    LoadStrings();
    LoadSettings();
    // The preview is the still picture at its own size.
    DisplayScale = fChildPreview ? 1 : ScreenDisplayScale();
    MeasureArenaOfWindow(window);
    GameRandom.Seed(static_cast<uint32_t>(WallClockSeconds()));
    LoadDrawingAssets(hMainInstance, fChildPreview, DisplayScale);
    if (fChildPreview) return;  // the preview shows its still picture only
    InitInfoPanel();
    SaverTimer = SetTimer(window, SaverTimerId, TickMilliseconds, nullptr);
    ResetWorld();
    FrameDue = true;  // the first paint shows the arena as it starts
}

// The screen changed size: cover the new virtual screen and start the arena
// afresh on it, as N does, with the panel placed inside it as on creation.
void FollowDisplayChange(HWND window) {
    RECT screen = FullScreenRect();
    SetWindowPos(window, nullptr, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_NOZORDER | SWP_NOACTIVATE);
    MeasureArenaOfWindow(window);
    InitInfoPanel();
    ResetWorld();
    FrameDue = true;
    InvalidateRect(window, nullptr, FALSE);
}

void OpenAddress(const char* address) {
    ShellExecuteA(nullptr, nullptr, address, nullptr, nullptr, SW_SHOWNORMAL);
}

void EndSaver(HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

}  // namespace

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateSaver(window);
            break;
        case WM_TIMER:
            SimulateTick();
            MoveInfoPanel();
            ComposeNextFrame(window);
            FrameDue = false;
            break;
        case WM_PAINT: {
            if (!fChildPreview) {
                PaintFrame(window, FrameDue);
                FrameDue = false;
                return 0;
            }
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RenderPreview(window, dc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client,
                     static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) {
                OpenAddress(GameSiteAddress);
                EndSaver(window);
            } else if (wParam == KeyD) {
                OpenAddress(ProjectPageAddress);
                EndSaver(window);
            } else if (wParam == KeyN) {
                ResetWorld();
            } else {
                EndSaver(window);
            }
            return 0;
        case WM_DISPLAYCHANGE:
            if (!fChildPreview) FollowDisplayChange(window);
            break;
        case WM_DESTROY:
            if (SaverTimer) KillTimer(window, SaverTimerId);
            SaverTimer = 0;
            FreeDrawingAssets();
            break;
        default:
            break;
    }
    return DefScreenSaverProc(window, message, wParam, lParam);
}
