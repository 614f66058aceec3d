// Nothing the saver holds may climb while it runs for days: its GDI objects
// over thousands of frames, restarts and resizes, the windows and memory of
// the real running saver, and what fifty openings of the settings dialog
// leave behind. Under Wine GetGuiResources counts nothing and another
// process's memory cannot be asked for, so GDI objects are counted in this
// process, hosting the saver's own window and dialog, and the running saver's
// memory is read from its Unix process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "resources/win32/resource_ids.h"
#include "saver_driver.h"
#include "shell/win32/host_library.h"

namespace {

// Room for GDI objects: how many more this process can make before the
// handle table is full (each made and deleted again). What the process holds
// is the table's size less this, so a drop in room is a climb in objects.
constexpr size_t GdiRoomLimit = size_t{1} << 20;  // far above any table Wine or Windows keeps

size_t GdiObjectRoom() {
    std::vector<HRGN> made;
    for (HRGN region; made.size() < GdiRoomLimit && (region = CreateRectRgn(0, 0, 1, 1));)
        made.push_back(region);
    for (HRGN region : made) DeleteObject(region);
    return made.size();
}

// Objects made and deleted in passing (a frame's panel bitmap and DCs) are
// gone between frames; this allows for Wine making one of its own meanwhile.
constexpr long GdiSlack = 2;

long GdiObjectsGained(size_t roomBefore, size_t roomAfter) {
    return static_cast<long>(roomBefore) - static_cast<long>(roomAfter);
}

// ---------------------------------------------------------------------------
// The full-screen saver's window, hosted here without showing it: the real
// window procedure makes the frames, the restarts and the resizes, driven by
// the messages that make them in the running saver. Hidden, it takes neither
// the display nor the focus.

const char HostedSaverClass[] = "ZorbekFlatHostedSaver";
constexpr int SmallerWidth = 640;  // the resize, before the display change restores the screen
constexpr int SmallerHeight = 480;
constexpr WPARAM RestartKey = 'N';
constexpr WPARAM DisplayDepth = 32;

HWND CreateHostedSaver() {
    hMainInstance = GetModuleHandleA(nullptr);
    fChildPreview = FALSE;
    WNDCLASSA saverClass{};
    saverClass.lpfnWndProc = ScreenSaverProc;
    saverClass.hInstance = hMainInstance;
    saverClass.lpszClassName = HostedSaverClass;
    RegisterClassA(&saverClass);
    const RECT screen = FullScreenRect();
    return CreateWindowExA(0, HostedSaverClass, "Screen Saver", WS_POPUP, screen.left, screen.top,
                           screen.right - screen.left, screen.bottom - screen.top, nullptr, nullptr,
                           hMainInstance, nullptr);
}

void RunFrames(HWND saver, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        SendMessageA(saver, WM_TIMER, 0, 0);
        SendMessageA(saver, WM_PAINT, 0, 0);
    }
}

void Restart(HWND saver) { SendMessageA(saver, WM_KEYDOWN, RestartKey, 0); }

void ResizeSmaller(HWND saver) {
    SetWindowPos(saver, nullptr, 0, 0, SmallerWidth, SmallerHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The saver follows a display change back to the whole screen, restarting.
void ChangeDisplay(HWND saver) {
    const RECT screen = FullScreenRect();
    SendMessageA(saver, WM_DISPLAYCHANGE, DisplayDepth,
                 MAKELPARAM(screen.right - screen.left, screen.bottom - screen.top));
}

// One round of what the running saver goes through: frames, a restart, frames
// on a smaller window, and a display change back to the screen.
constexpr int FramesPerStretch = 100;
constexpr int FramesPerCycle = 4 * FramesPerStretch;

void RunCycle(HWND saver) {
    RunFrames(saver, FramesPerStretch);
    Restart(saver);
    RunFrames(saver, FramesPerStretch);
    ResizeSmaller(saver);
    RunFrames(saver, FramesPerStretch);
    ChangeDisplay(saver);
    RunFrames(saver, FramesPerStretch);
}

constexpr int MeasuredCycles = 8;  // 3,200 frames, 8 restarts by N, 16 resizes

TEST(FlatGdiObjects, HostedSaverOverFramesRestartsAndResizes) {
    // Wine keeps some objects made in a first saver's life from then on (six
    // under Wine 8; a second life leaves none), so the second is measured.
    HWND firstSaver = CreateHostedSaver();
    ASSERT_NE(firstSaver, nullptr);
    RunCycle(firstSaver);
    DestroyWindow(firstSaver);
    const size_t roomWithoutSaver = GdiObjectRoom();

    HWND saver = CreateHostedSaver();
    ASSERT_NE(saver, nullptr);
    RunCycle(saver);  // everything the saver keeps between frames is made by now
    const size_t roomWarm = GdiObjectRoom();
    const int windowsWarm = CountProcessWindows(GetCurrentProcessId());

    for (int cycle = 0; cycle < MeasuredCycles; ++cycle) {
        RunCycle(saver);
        const size_t room = GdiObjectRoom();
        std::printf("after %d frames: %ld GDI objects above the warm saver\n",
                    (cycle + 1) * FramesPerCycle, GdiObjectsGained(roomWarm, room));
        EXPECT_LE(GdiObjectsGained(roomWarm, room), GdiSlack) << "after cycle " << cycle;
    }
    EXPECT_EQ(CountProcessWindows(GetCurrentProcessId()), windowsWarm);
    ASSERT_TRUE(IsWindow(saver));

    DestroyWindow(saver);
    const size_t roomAfter = GdiObjectRoom();
    std::printf("GDI room %zu without the saver, %zu warm, %zu after it ended\n", roomWithoutSaver,
                roomWarm, roomAfter);
    EXPECT_LE(GdiObjectsGained(roomWithoutSaver, roomAfter), GdiSlack)
        << "the ended saver left objects behind";
}

// ---------------------------------------------------------------------------
// The settings dialog, hosted here as the saver's /c shows it, cancelled once
// it has painted. The build has Wine leave this program's windows unmanaged
// (UnmanagedWindows in wine_driver.h tells why).

const char DialogClass[] = "#32770";
const char DialogCaption[] = "ZorbekScreensaver";
constexpr UINT CancelAfterMilliseconds = 100;
constexpr int Openings = 50;

BOOL CALLBACK FindOurDialog(HWND window, LPARAM found) {
    if (ClassName(window) != DialogClass || WindowText(window) != DialogCaption) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

VOID CALLBACK CancelShownDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindOurDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog || !IsWindowVisible(dialog)) return;
    // Every control painted, the link's colour and the skin icons with them.
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The dialog's result: 0 when cancelled, -1 when it could not be made.
INT_PTR OpenAndCancelHostedDialog() {
    const UINT_PTR timer = SetTimer(nullptr, 0, CancelAfterMilliseconds, CancelShownDialog);
    const INT_PTR result =
        DialogBoxParamA(hMainInstance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                        reinterpret_cast<DLGPROC>(ScreenSaverConfigureDialog), 0);
    KillTimer(nullptr, timer);
    PumpMessages();
    return result;
}

TEST(FlatGdiObjects, HostedSettingsDialogOverFiftyOpenings) {
    hMainInstance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(RegisterDialogClasses(hMainInstance));
    ASSERT_EQ(OpenAndCancelHostedDialog(), 0);  // the controls' classes make their own on first use
    const size_t roomBefore = GdiObjectRoom();
    const int windowsBefore = CountProcessWindows(GetCurrentProcessId());

    for (int opening = 0; opening < Openings; ++opening)
        ASSERT_EQ(OpenAndCancelHostedDialog(), 0) << "opening " << opening;
    const size_t roomAfter = GdiObjectRoom();
    std::printf("GDI room %zu before %d openings of the dialog, %zu after\n", roomBefore, Openings,
                roomAfter);
    EXPECT_LE(GdiObjectsGained(roomBefore, roomAfter), GdiSlack);
    EXPECT_EQ(CountProcessWindows(GetCurrentProcessId()), windowsBefore);
}

// ---------------------------------------------------------------------------
// The real saver process: its private memory, read from its Unix process
// (/proc RssAnon, the anonymous pages it has touched: heap, sections, stacks),
// and its windows, over some 1,400 frames with restarts by N and
// resizes. A leak of a frame's bitmap climbs by megabytes within seconds; the
// slack allows for the heap settling, not for anything kept per frame.

constexpr double WarmUpSeconds = 3;
constexpr int MeasuredRounds = 5;  // at about 45 frames a second, some 1,400 frames
constexpr double SecondsPerStretch = 1.5;
constexpr long MemorySlackKilobytes = 4 * 1024;

struct MemorySample {
    long privateKilobytes;
    long residentKilobytes;
};

MemorySample SampleMemory(int unixPid) {
    return {UnixProcessStatusKilobytes(unixPid, "RssAnon"),
            UnixProcessStatusKilobytes(unixPid, "VmRSS")};
}

// What a user and the system do to a running saver in one round.
void RunSaverRound(HWND saverWindow) {
    Pause(SecondsPerStretch);
    PressKey('N');
    Pause(SecondsPerStretch);
    SetWindowPos(saverWindow, nullptr, 0, 0, SmallerWidth, SmallerHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pause(SecondsPerStretch);
    const RECT screen = FullScreenRect();
    PostMessageA(saverWindow, WM_DISPLAYCHANGE, DisplayDepth,
                 MAKELPARAM(screen.right - screen.left, screen.bottom - screen.top));
    Pause(SecondsPerStretch);
}

TEST(FlatRunningSaver, MemoryAndWindowsOverFramesRestartsAndResizes) {
    SaverProcess saver;
    ASSERT_TRUE(StartSaver("/s", &saver));
    ASSERT_NE(WaitForSaverWindow(&saver, 30), nullptr);
    std::vector<int> unixPids;
    WaitUntil(
        [&] { return (unixPids = UnixProcessesOfThisSession(SaverWindowsPath())).size() == 1; });
    ASSERT_EQ(unixPids.size(), 1u) << "no single Unix process runs " << SaverWindowsPath();
    const int unixPid = unixPids[0];

    Pause(WarmUpSeconds);
    RunSaverRound(saver.window);
    const MemorySample warm = SampleMemory(unixPid);
    ASSERT_GT(warm.privateKilobytes, 0) << "no RssAnon in /proc/" << unixPid << "/status";
    const int windowsWarm = CountProcessWindows(saver.info.dwProcessId);

    for (int round = 0; round < MeasuredRounds; ++round) {
        RunSaverRound(saver.window);
        const MemorySample now = SampleMemory(unixPid);
        std::printf("round %d: private %ld kB (%+ld), resident %ld kB (%+ld)\n", round + 1,
                    now.privateKilobytes, now.privateKilobytes - warm.privateKilobytes,
                    now.residentKilobytes, now.residentKilobytes - warm.residentKilobytes);
    }
    ASSERT_TRUE(saver.Running()) << "the saver ended on the way";
    const MemorySample last = SampleMemory(unixPid);
    EXPECT_LE(last.privateKilobytes - warm.privateKilobytes, MemorySlackKilobytes)
        << "private memory " << warm.privateKilobytes << " kB warm, " << last.privateKilobytes
        << " kB at the end";
    const int windowsLast = CountProcessWindows(saver.info.dwProcessId);
    std::printf("%d windows of the saver warm, %d at the end\n", windowsWarm, windowsLast);
    EXPECT_EQ(windowsLast, windowsWarm);
    EXPECT_TRUE(IsWindowVisible(saver.window));
}

// ---------------------------------------------------------------------------
// The real settings dialog, opened fifty times with /c and cancelled: each
// process ends, each dialog has as many windows as the first, and nothing is
// left on the desktop or running.

const char SaverExecutable[] = "zorbek.scr";

int RunningSavers() {
    const std::vector<std::string> names = RunningProcessNames();
    return static_cast<int>(std::count_if(names.begin(), names.end(), [](const std::string& name) {
        return lstrcmpiA(name.c_str(), SaverExecutable) == 0;
    }));
}

// The windows of the opened dialog's process; -1 when no dialog came.
int OpenAndCancelDialogProcess() {
    ChildProcess process;
    if (!StartProcess(SaverWindowsPath(), "/c", &process)) return -1;
    HWND dialog = WaitForProcessWindow(process, DialogClass, DialogCaption);
    if (!dialog) return -1;
    const int windows = CountProcessWindows(process.info.dwProcessId);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    if (!process.WaitForExit() || process.ExitCode() != 0) return -1;
    return windows;
}

TEST(FlatSettingsDialog, FiftyOpeningsLeaveNoWindowNorProcess) {
    const UnmanagedWindows quicklyHidden(SaverExecutable);
    const int dialogWindows = OpenAndCancelDialogProcess();
    ASSERT_GT(dialogWindows, 0) << "the dialog did not open and close";
    const int desktopWindows = CountVisibleTopLevelWindows();
    const size_t processes = RunningProcessNames().size();

    for (int opening = 0; opening < Openings; ++opening)
        ASSERT_EQ(OpenAndCancelDialogProcess(), dialogWindows) << "opening " << opening;
    std::printf(
        "%d windows in each dialog; %d visible top-level windows and %zu processes "
        "before, %d and %zu after\n",
        dialogWindows, desktopWindows, processes, CountVisibleTopLevelWindows(),
        RunningProcessNames().size());
    EXPECT_EQ(RunningSavers(), 0);
    EXPECT_TRUE(WaitUntil([&] { return CountVisibleTopLevelWindows() <= desktopWindows; }))
        << CountVisibleTopLevelWindows() << " visible top-level windows, " << desktopWindows
        << " before";
}

}  // namespace
